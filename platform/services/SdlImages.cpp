// Images on SDL_image: PNG and JPEG from memory into RGBA pixels. Needs no
// video subsystem.
#include "platform/Platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {
namespace {

// Beyond this a picture is refused before decoding: a few hundred KB of PNG
// can claim 16384 x 16384 pixels and take the decoder to gigabytes.
constexpr uint32_t k_max_side = 4096;

uint32_t big_endian(const unsigned char* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// Width and height from the header, without decoding; none when the header
// cannot be read.
std::optional<std::pair<uint32_t, uint32_t>> header_size(std::string_view bytes, bool png)
{
    auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (png) {
        // Signature, then the IHDR chunk: length, "IHDR", width, height.
        if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR")
            return std::nullopt;
        return std::pair { big_endian(b + 16, 4), big_endian(b + 20, 4) };
    }
    // JPEG: walk the marker segments to the first start-of-frame.
    size_t i = 2;
    while (i + 4 <= bytes.size()) {
        if (b[i] != 0xFF)
            return std::nullopt;
        unsigned char marker = b[i + 1];
        if (marker == 0xFF) {   // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        size_t length = big_endian(b + i + 2, 2);
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || i + 9 > bytes.size())
                return std::nullopt;
            return std::pair { big_endian(b + i + 7, 2), big_endian(b + i + 5, 2) };
        }
        if (marker == 0xD9 || marker == 0xDA || length < 2)
            return std::nullopt;   // image data before any frame header
        i += 2 + length;
    }
    return std::nullopt;
}

// The whole picture in RGBA32, or none when the bytes are not a PNG or JPEG
// of a size we accept.
SDL_Surface* decode_surface(std::string_view bytes)
{
    if (bytes.empty())
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw)
        return nullptr;
    // Only the two formats the server serves: SDL_image would otherwise
    // try every format it knows on arbitrary bytes.
    const char* type = IMG_isPNG(rw) ? "PNG" : IMG_isJPG(rw) ? "JPG"
                                                             : nullptr;
    auto size = type ? header_size(bytes, type[0] == 'P') : std::nullopt;
    if (!size || size->first == 0 || size->second == 0 || size->first > k_max_side || size->second > k_max_side) {
        SDL_RWclose(rw);
        return nullptr;
    }
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded)
        return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

// Source pixels [first, first + weights.size()) and their shares of one
// output pixel, for an area-average reduction.
struct Span {
    int first { 0 };
    std::vector<float> weights;
};

std::vector<Span> spans(int from, int to)
{
    std::vector<Span> out(static_cast<size_t>(to));
    double k = double(from) / to;
    for (int d = 0; d < to; ++d) {
        double lo = d * k, hi = std::min(double(from), (d + 1) * k);
        Span& s = out[size_t(d)];
        s.first = int(lo);
        for (int i = s.first; i < from && i < hi; ++i)
            s.weights.push_back(float((std::min(hi, i + 1.0) - std::max(lo, double(i))) / k));
    }
    return out;
}

// Averages the surface down to w x h (each at most its own): colours
// weighted by alpha, so that transparent pixels do not darken the edges.
void reduce(SDL_Surface* src, int w, int h, std::vector<uint8_t>& out)
{
    out.resize(size_t(w) * size_t(h) * 4);
    SDL_LockSurface(src);
    auto row = [src](int y) { return static_cast<const uint8_t*>(src->pixels) + size_t(y) * size_t(src->pitch); };
    if (w == src->w && h == src->h) {
        for (int y = 0; y < h; ++y)
            std::memcpy(out.data() + size_t(y) * size_t(w) * 4, row(y), size_t(w) * 4);
        SDL_UnlockSurface(src);
        return;
    }
    std::vector<Span> across = spans(src->w, w);
    std::vector<Span> down = spans(src->h, h);
    std::vector<float> line(size_t(w) * 4), sum(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const Span& v = down[size_t(y)];
        for (size_t j = 0; j < v.weights.size(); ++j) {
            const uint8_t* p = row(v.first + int(j));
            for (int x = 0; x < w; ++x) {
                const Span& u = across[size_t(x)];
                float r = 0, g = 0, b = 0, a = 0;
                for (size_t i = 0; i < u.weights.size(); ++i) {
                    const uint8_t* q = p + size_t(u.first + int(i)) * 4;
                    float wa = u.weights[i] * q[3];
                    r += wa * q[0];
                    g += wa * q[1];
                    b += wa * q[2];
                    a += wa;
                }
                float* l = &line[size_t(x) * 4];
                l[0] = r, l[1] = g, l[2] = b, l[3] = a;
            }
            float k = v.weights[j];
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += k * line[i];
        }
        uint8_t* o = out.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x) {
            const float* s = &sum[size_t(x) * 4];
            float a = s[3];
            for (int c = 0; c < 3; ++c)
                o[x * 4 + c] = a > 0 ? uint8_t(std::clamp(std::lround(s[c] / a), 0L, 255L)) : 0;
            o[x * 4 + 3] = uint8_t(std::clamp(std::lround(a), 0L, 255L));
        }
    }
    SDL_UnlockSurface(src);
}

class SdlImages final : public engine::Images {
public:
    SdlImages()
    {
        static std::once_flag once;
        std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
    }

    std::shared_ptr<engine::Image> decode(std::string_view bytes) override { return decode_picture(bytes); }
};

}   // namespace

std::shared_ptr<engine::Image> decode_picture(std::string_view bytes)
{
    // Decoded once whole, so that bytes that are no picture are told at
    // once; the pixels are made when the picture is drawn, at its size.
    SDL_Surface* whole = decode_surface(bytes);
    if (!whole)
        return nullptr;
    auto image = std::make_shared<engine::Image>();
    image->width = whole->w;
    image->height = whole->h;
    SDL_FreeSurface(whole);
    auto source = std::make_shared<const std::string>(bytes);
    image->remake = [source](engine::Image& img, int w, int h) {
        SDL_Surface* s = decode_surface(*source);
        if (!s)
            return false;
        bool same = s->w == img.width && s->h == img.height;
        if (same) {
            reduce(s, w, h, img.rgba);
            img.rgba_width = w;
            img.rgba_height = h;
        }
        SDL_FreeSurface(s);
        return same;
    };
    return image;
}

std::unique_ptr<engine::Images> make_sdl_images()
{
    return std::make_unique<SdlImages>();
}

}   // namespace platform
