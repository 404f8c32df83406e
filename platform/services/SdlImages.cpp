// Images on SDL_image: PNG and JPEG from memory into RGBA pixels. Needs no
// video subsystem.
#include "platform/Platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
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

class SdlImages final : public engine::Images {
public:
    SdlImages()
    {
        static std::once_flag once;
        std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
    }

    std::shared_ptr<engine::Image> decode(std::string_view bytes) override
    {
        if (bytes.empty())
            return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        if (!rw)
            return nullptr;
        // Only the two formats the server serves: SDL_image would otherwise
        // try every format it knows on arbitrary bytes.
        const char* type = IMG_isPNG(rw) ? "PNG" : IMG_isJPG(rw) ? "JPG" : nullptr;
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
        if (!rgba)
            return nullptr;
        auto image = std::make_shared<engine::Image>();
        image->width = rgba->w;
        image->height = rgba->h;
        image->rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(image->rgba.data() + size_t(y) * size_t(rgba->w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return image;
    }
};

} // namespace

std::unique_ptr<engine::Images> make_sdl_images()
{
    return std::make_unique<SdlImages>();
}

} // namespace platform
