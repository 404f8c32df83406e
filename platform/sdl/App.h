// The app window: SDL events in, frames drawn only when something changed.
//
// Sections: Window · LoopClock and EventSource · WindowLoop · WindowHost
//
// The loop reads the time and its events through two small interfaces, SDL
// ones in the app, so that tests run the same loop on a clock that jumps.
#pragma once

#include "engine/Engine.h"
#include "platform/sdl/Headless.h"
#include "platform/sdl/SdlRenderer.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace platform {

// ---------------------------------------------------------------- Window
struct WindowOptions {
    std::string title { "Aula" };
    int width { 405 };   // portrait by default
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

// ---------------------------------------------------------------- LoopClock and EventSource
// Monotonic seconds.
class LoopClock {
public:
    virtual ~LoopClock() = default;
    virtual double now() = 0;
};

class EventSource {
public:
    virtual ~EventSource() = default;
    // Sleeps until an event comes or `timeout_ms` passed (-1: no limit);
    // true with the event in `e`.
    virtual bool wait(SDL_Event& e, int timeout_ms) = 0;
    // The next queued event without sleeping.
    virtual bool poll(SDL_Event& e) = 0;
    // The window's size in the coordinates mouse events use.
    virtual engine::Vec2 window_size() = 0;
    // The on-screen keyboard and text events, while a field has the focus.
    virtual void set_text_input(bool on) = 0;
};

// The performance counter.
class SdlClock : public LoopClock {
public:
    double now() override;
};

// The SDL event queue of `window`.
class SdlEvents : public EventSource {
public:
    explicit SdlEvents(Window& window)
        : m_window(window)
    {
    }
    bool wait(SDL_Event& e, int timeout_ms) override;
    bool poll(SDL_Event& e) override;
    engine::Vec2 window_size() override;
    void set_text_input(bool on) override;

private:
    Window& m_window;
};

// ---------------------------------------------------------------- WindowLoop
// The engine is stepped on the loop's clock only while events, timed waits,
// tweens or network requests need it; otherwise the loop sleeps until the
// next one is due (or for ever, until an event). Every step moves the
// engine's clock by the time that really passed, however long the sleep.
class WindowLoop {
public:
    // The longest step tweens and components see: after a stall an animation
    // goes on where it was instead of jumping to its end. Timed waits always
    // see the whole time.
    static constexpr double k_max_motion_step = 0.1;

    // `engine` draws through its own renderer (none in tests).
    WindowLoop(engine::Engine& engine, LoopClock& clock, EventSource& events);

    // One wake-up: sleeps as long as nothing needs the engine (at most
    // `max_sleep_ms` when not -1), handles the events that came, steps the
    // engine by the time that passed and draws when something changed.
    // False once the window was closed.
    bool wake(int max_sleep_ms = -1);
    // Wakes until the window is closed, then flushes the preferences.
    // Returns the exit status.
    int run();

    // What the last wake-up slept for at most, in ms (-1: until an event).
    int last_sleep_limit() const { return m_last_limit; }
    bool running() const { return m_running; }

private:
    int sleep_limit() const;
    void handle(const SDL_Event& e);
    engine::Vec2 to_pixels(int x, int y);
    engine::Vec2 finger_pixels(float x, float y);

    engine::Engine& m_engine;
    LoopClock& m_clock;
    EventSource& m_events;
    double m_last { 0 };
    bool m_started { false };
    bool m_running { true };
    bool m_force_draw { true };
    bool m_text_input { false };
    bool m_mouse_down { false };
    bool m_finger_down { false };
    int64_t m_finger { 0 };
    int m_last_limit { -1 };
};

// ---------------------------------------------------------------- WindowHost
// Scripted runs in the window: a frame is one wake-up of the window loop on
// the real clock, so a script sees the app's real timing. A wake-up sleeps
// at most k_max_sleep_ms, so that `until` sees its time pass while nothing
// is due.
class WindowHost : public EngineScriptHost {
public:
    static constexpr int k_max_sleep_ms = 250;

    WindowHost(engine::Engine& engine, Window& window);
    ~WindowHost() override;

    // Throws once the window was closed: the script cannot go on.
    void frame() override;
    bool screenshot(const std::string& png_path) override;

private:
    Window& m_window;
    SdlClock m_clock;
    SdlEvents m_events;
    std::unique_ptr<WindowLoop> m_loop;
};

// Runs the window until it is closed, on the SDL clock and event queue.
// Returns the exit status.
int run_window(engine::Engine& engine, Window& window);

}   // namespace platform
