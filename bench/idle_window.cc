// The anchor of bench/idle_cpu.py: a plain SDL window of the app's size
// that draws one frame and then only waits for events, as an idle app
// should. Prints "ready" once the frame is presented.
//   bench_idle_window
#include <SDL.h>

#include <cstdio>

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "idle window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("idle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 405, 720,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
    if (!r) {
        std::fprintf(stderr, "idle window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 242, 242, 242, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::printf("ready\n");
    std::fflush(stdout);
    SDL_Event e;
    while (SDL_WaitEvent(&e))
        if (e.type == SDL_QUIT)
            break;
        else if (e.type == SDL_WINDOWEVENT)
            SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
