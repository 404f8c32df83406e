/*
 * Runs the engine for scripts with no visible window: it steps the engine, redraws into memory
 * when something changed and saves screenshots. init_headless_sdl has to succeed before a Headless
 * is made; the constructor then hands its renderer to the engine and the destructor takes it back.
 * frame takes either a fixed step or a wall-clock step, and advance repeats frames until the
 * engine's own clock has moved far enough.
 */
#include "platform/sdl/Headless.h"

#include "engine/Screens.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>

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

Headless::Headless(engine::Engine& engine, int w, int h, bool real_time)
    : EngineScriptHost(engine)
    , m_renderer(SdlRenderer::offscreen(w, h))
    , m_real_time(real_time)
    , m_last(Clock::now())
{
    if (!m_renderer)
        throw std::runtime_error(std::string("offscreen renderer: ") + SDL_GetError());
    m_engine.set_renderer(m_renderer.get());
}

Headless::~Headless()
{
    // Detaches only its own renderer, so one that was set in the meantime stays in place.
    if (m_engine.renderer() == m_renderer.get())
        m_engine.set_renderer(nullptr);
}

void Headless::frame()
{
    if (m_real_time) {
        real_time_frame();
        return;
    }
    if (engine::Http* http = m_engine.services().http; http && http->pending() > 0)
        http->wait(k_frame);
    m_engine.step(k_frame);
    if (m_engine.needs_redraw())
        m_engine.draw();
}

// Sleeps to the end of the frame, or less when a reply comes first, and
// steps the engine by the time that really passed.
void Headless::real_time_frame()
{
    std::chrono::duration<double> left = m_last + std::chrono::duration<double>(k_frame) - Clock::now();
    if (left.count() > 0) {
        if (engine::Http* http = m_engine.services().http; http && http->pending() > 0)
            http->wait(left.count());
        else
            std::this_thread::sleep_for(left);
    }
    Clock::time_point now = Clock::now();
    std::chrono::duration<double> dt = now - m_last;
    m_last = now;
    // The lower bound keeps the step above zero even when the clock reads the same twice.
    m_engine.step(std::max(dt.count(), 1e-6));
    if (m_engine.needs_redraw())
        m_engine.draw();
}

void Headless::advance(double seconds)
{
    double until = m_engine.time() + seconds;
    // The 1e-9 slack absorbs rounding in the summed steps; a sum a hair short of the target would
    // otherwise cost an extra frame.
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

}   // namespace platform
