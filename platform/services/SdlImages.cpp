// Images on SDL_image: PNG and JPEG from memory into RGBA pixels. Needs no
// video subsystem.
#include "platform/Platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace platform {
namespace {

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
        if (!type) {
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
