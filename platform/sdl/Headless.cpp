#include "platform/sdl/Headless.h"

#include "engine/Screens.h"

#include <SDL.h>

#include <cstdio>
#include <stdexcept>

namespace platform {

bool init_headless_sdl()
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "aula: offscreen video: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

Headless::Headless(engine::Engine& engine, int w, int h)
    : EngineScriptHost(engine)
    , m_renderer(SdlRenderer::offscreen(w, h))
{
    if (!m_renderer)
        throw std::runtime_error(std::string("offscreen renderer: ") + SDL_GetError());
    m_engine.set_renderer(m_renderer.get());
}

Headless::~Headless()
{
    if (m_engine.renderer() == m_renderer.get())
        m_engine.set_renderer(nullptr);
}

void Headless::frame()
{
    if (engine::Http* http = m_engine.services().http; http && http->pending() > 0)
        http->wait(k_frame);
    m_engine.step(k_frame);
    if (m_engine.needs_redraw())
        m_engine.draw();
}

void Headless::advance(double seconds)
{
    double until = m_engine.time() + seconds;
    while (m_engine.time() < until - 1e-9)
        frame();
}

bool Headless::screenshot(const std::string& png_path)
{
    if (m_engine.needs_redraw())
        m_engine.draw();
    return m_renderer->screenshot(png_path);
}

bool EngineScriptHost::open_screen(const std::string& name, std::string* error) { return m_engine.screens().open(name, error); }

} // namespace platform
