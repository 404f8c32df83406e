// The anchor of the window memory benchmark: a plain SDL program with
// nothing of Aula in it. It opens a window of the app's size with the
// renderer the app draws with (the caller says which), clears and presents
// frames for a while, and quits; its peak resident size is what any SDL
// window costs here.
//   bench_plain_window [SECONDS] [WxH] [software|gpu]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 3;
    int w = 405, h = 720;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2)
        return 2;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "plain window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    bool gpu = argc > 3 && std::strcmp(argv[3], "gpu") == 0;
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, gpu ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        std::fprintf(stderr, "plain window: %s\n", SDL_GetError());
        return 1;
    }
    Uint64 end = SDL_GetTicks64() + Uint64(seconds * 1000);
    for (int frame = 0; SDL_GetTicks64() < end; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT)
                end = 0;
        SDL_SetRenderDrawColor(r, 242, 242, 242, 255);
        SDL_RenderClear(r);
        SDL_Rect box { 20 + frame % 60, 40, 120, 120 };
        SDL_SetRenderDrawColor(r, 46, 125, 50, 255);
        SDL_RenderFillRect(r, &box);
        SDL_RenderPresent(r);
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
