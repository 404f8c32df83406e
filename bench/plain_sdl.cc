// The anchor of bench_startup: a plain SDL program that draws one frame and
// says so on stdout, linked with SDL alone. Built from a .cc file so that
// it stays out of the benchmarks that link the app.
//   bench_plain_sdl headless            offscreen video, software renderer, 720 x 1280
//   bench_plain_sdl window [auto|software|gpu]   a 405 x 720 window
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bool headless = argc > 1 && std::strcmp(argv[1], "headless") == 0;
    const char* kind = argc > 2 ? argv[2] : "auto";
    if (headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "plain: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* r = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    } else {
        window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 405, 720,
            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        Uint32 flags = std::strcmp(kind, "software") == 0 ? SDL_RENDERER_SOFTWARE
            : std::strcmp(kind, "gpu") == 0                ? SDL_RENDERER_ACCELERATED
                                                           : 0;
        r = window ? SDL_CreateRenderer(window, -1, flags) : nullptr;
    }
    if (!r) {
        std::fprintf(stderr, "plain: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 0x1E, 0x3A, 0x8A, 255);
    SDL_RenderClear(r);
    SDL_Rect box { 40, 40, 200, 120 };
    SDL_SetRenderDrawColor(r, 0xFF, 0xC8, 0x45, 255);
    SDL_RenderFillRect(r, &box);
    SDL_RenderPresent(r);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r, &info);
    std::printf("frame %s\n", info.name);
    std::fflush(stdout);
    SDL_DestroyRenderer(r);
    if (surface)
        SDL_FreeSurface(surface);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
