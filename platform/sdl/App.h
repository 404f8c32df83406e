// The app window: SDL events in, frames drawn only when something changed.
#pragma once

#include "engine/Engine.h"
#include "platform/sdl/SdlRenderer.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

struct WindowOptions {
    std::string title { "Aula" };
    int width { 405 };    // portrait by default
    int height { 720 };
};

class Window {
public:
    // Starts SDL video and opens the window with its renderer; none on failure.
    static std::unique_ptr<Window> open(const WindowOptions&);
    ~Window();
    SdlRenderer& renderer() { return *m_renderer; }
    SDL_Window* sdl() const { return m_window; }

private:
    Window() = default;
    SDL_Window* m_window { nullptr };
    std::unique_ptr<SdlRenderer> m_renderer;
};

// Runs the window until it is closed. The engine is stepped on the real
// clock only while events, timed waits, tweens or network requests need it;
// otherwise the loop blocks in SDL_WaitEvent. Returns the exit status.
int run_window(engine::Engine& engine, Window& window);

} // namespace platform
