// The app in a phone's browser: the page's canvas, the browser's backends,
// and the addresses of the server that served the page.
#include "app/AppConfig.h"
#include "engine/Engine.h"
#include "engine/Screens.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/web/Web.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

extern "C" char* aula_origin();
extern "C" int aula_screen_width();
extern "C" int aula_screen_height();
extern "C" double aula_pixel_ratio();

namespace {

struct WebApp : platform::OwnedBackends {
    std::unique_ptr<platform::SdlRenderer> renderer;
    std::unique_ptr<engine::Engine> engine;
};

// Lives as long as the page: the browser keeps calling the frame.
WebApp* g_app = nullptr;

// Commands, media and the connectivity check go to the page's own origin,
// unless the page was given other addresses (Module.aulaSettings).
void use_page_origin()
{
    char* o = aula_origin();
    std::string origin = o ? o : "";
    std::free(o);
    app::Settings& s = app::settings();
    if (s.production.empty())
        s.production = origin;
    if (s.staging.empty())
        s.staging = origin;
    if (s.portal.starts_with("/"))
        s.portal = origin + s.portal;
    if (s.connectivity.starts_with("/"))
        s.connectivity = origin + s.connectivity;
}

}   // namespace

int main()
{
    use_page_origin();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "aula: no video: %s\n", SDL_GetError());
        return 1;
    }
    // The window is the page's size in CSS pixels; SDL gives the canvas the
    // device's pixels, so text stays sharp at any pixel ratio.
    double ratio = aula_pixel_ratio();
    int w = int(aula_screen_width() / ratio + 0.5), h = int(aula_screen_height() / ratio + 0.5);
    SDL_Window* window = SDL_CreateWindow("Aula", 0, 0, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "aula: no canvas: %s\n", SDL_GetError());
        return 1;
    }
    auto* a = new WebApp;
    g_app = a;
    a->log = platform::make_log("", true);
    a->http = platform::make_fetch_http();
    a->prefs = platform::make_indexeddb_prefs();
    a->images = platform::make_sdl_images();
    // The browser lets sound start only after a touch; SDL resumes it then.
    a->audio = platform::make_sdl_audio(false);
    a->device = platform::make_browser_device();
    a->random = platform::make_random();
    a->camera = platform::make_browser_camera(a->images.get());
    a->qr = platform::make_browser_qr();
    a->renderer = platform::SdlRenderer::for_window(window, true);
    if (!a->renderer)
        return 1;
    a->engine = std::make_unique<engine::Engine>(a->services());
    a->engine->set_renderer(a->renderer.get());
    std::string error;
    if (!a->engine->screens().open(app::k_first_screen, &error)) {
        std::fprintf(stderr, "aula: the first screen does not load: %s\n", error.c_str());
        return 1;
    }
    platform::run_browser_loop(*a->engine, window);
    return 0;
}
