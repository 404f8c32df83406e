// The app window and its loop.
//
// Sections: Window · SdlClock and SdlEvents · WindowLoop · WindowHost
#include "platform/sdl/App.h"

#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Tweens.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace platform {

namespace {

constexpr double k_frame = 1.0 / 60;   // pacing while something moves
// Longest sleep in milliseconds while a request is in flight, since replies are collected by
// polling and wake no SDL event; frame pacing can stretch it.
constexpr int k_network_poll_ms = 8;

// The keys the app acts on. Space while a field has the keyboard is a
// blank, which arrives as text.
std::optional<engine::Key> key_of(const SDL_Keysym& k)
{
    using engine::Key;
    bool shift = (k.mod & KMOD_SHIFT) != 0;
    switch (k.sym) {
    case SDLK_TAB:
        return shift ? Key::ShiftTab : Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_SPACE:
        if (engine::InputField::focused_field())
            return std::nullopt;
        return Key::Space;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_AC_BACK:
        return Key::Back;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    default:
        return std::nullopt;
    }
}

}   // namespace

// ---------------------------------------------------------------- Window

std::unique_ptr<Window> Window::open(const WindowOptions& o)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "aula: no video: %s\n", SDL_GetError());
        return nullptr;
    }
    // Created only once SDL is up, because the destructor quits the same subsystems; the early
    // returns below rely on it to clean up.
    auto w = std::unique_ptr<Window>(new Window);
    w->m_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->m_window) {
        std::fprintf(stderr, "aula: no window: %s\n", SDL_GetError());
        return nullptr;
    }
    w->m_renderer = SdlRenderer::for_window(w->m_window, false);
    if (!w->m_renderer)
        return nullptr;
    return w;
}

Window::~Window()
{
    // The renderer draws into the window, so it has to go first, and both before SDL shuts down.
    m_renderer.reset();
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// ---------------------------------------------------------------- SdlClock and SdlEvents
double SdlClock::now()
{
    // The counter's frequency is fixed while the program runs, so it is asked for once; the
    // quotient is in seconds.
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

bool SdlEvents::wait(SDL_Event& e, int timeout_ms)
{
    // A negative timeout sleeps until an event comes, and zero only looks at the queue.
    return timeout_ms < 0 ? SDL_WaitEvent(&e) == 1 : SDL_WaitEventTimeout(&e, timeout_ms) == 1;
}

bool SdlEvents::poll(SDL_Event& e) { return SDL_PollEvent(&e) == 1; }

engine::Vec2 SdlEvents::window_size()
{
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_window.sdl(), &ww, &wh);
    return { static_cast<float>(ww), static_cast<float>(wh) };
}

void SdlEvents::set_text_input(bool on)
{
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// ---------------------------------------------------------------- WindowLoop
WindowLoop::WindowLoop(engine::Engine& engine, LoopClock& clock, EventSource& events)
    : m_engine(engine)
    , m_clock(clock)
    , m_events(events)
{
    m_events.set_text_input(false);
    // Read before the zero-length step, so the time that step takes is counted by the first
    // wake().
    m_last = m_clock.now();
    m_engine.step(0);
}

// Window coordinates to renderer pixels (they differ on high-DPI screens).
engine::Vec2 WindowLoop::to_pixels(int x, int y)
{
    // With a window 360 wide and a viewport 720 wide, x = 100 becomes 200. The floor of 1 avoids
    // dividing by zero when the window has no size.
    engine::Vec2 win = m_events.window_size();
    engine::Vec2 out = m_engine.viewport();
    return engine::Vec2 { x * out.x / std::max(1.0f, win.x), y * out.y / std::max(1.0f, win.y) };
}

engine::Vec2 WindowLoop::finger_pixels(float x, float y)
{
    // SDL gives finger positions as fractions of the window, so 0.5 across a 720 pixel viewport is
    // 360 and the window size is not needed.
    engine::Vec2 out = m_engine.viewport();
    return engine::Vec2 { x * out.x, y * out.y };
}

void WindowLoop::handle(const SDL_Event& e)
{
    engine::Input& in = m_engine.input();
    switch (e.type) {
    case SDL_QUIT:
        m_running = false;
        break;
    case SDL_WINDOWEVENT:
        // A new size touches the scene as well as forcing a draw; an exposed window has only lost
        // its picture, so the same scene is drawn again.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            engine::touch_scene();
            m_force_draw = true;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            m_force_draw = true;
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
        // A device reset destroys the textures, so the renderer is told before the forced draw
        // could use them.
        if (auto* r = m_engine.renderer())
            r->textures_lost();
        engine::touch_scene();
        m_force_draw = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes up from touches are skipped, as the finger cases already
        // handle them and one tap would otherwise press twice.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            m_mouse_down = true;
            in.pointer_down(to_pixels(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_mouse_down && e.motion.which != SDL_TOUCH_MOUSEID)
            in.pointer_move(to_pixels(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release counts only after a press that was accepted, so a button pressed elsewhere and
        // let go here does nothing.
        if (e.button.button == SDL_BUTTON_LEFT && m_mouse_down) {
            m_mouse_down = false;
            in.pointer_up(to_pixels(e.button.x, e.button.y));
        }
        break;
    case SDL_FINGERDOWN:
        // The first finger down owns the pointer until it lifts; other fingers are ignored, told
        // apart by their id.
        if (!m_finger_down) {
            m_finger_down = true;
            m_finger = e.tfinger.fingerId;
            in.pointer_down(finger_pixels(e.tfinger.x, e.tfinger.y));
        }
        break;
    case SDL_FINGERMOTION:
        if (m_finger_down && e.tfinger.fingerId == m_finger)
            in.pointer_move(finger_pixels(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (m_finger_down && e.tfinger.fingerId == m_finger) {
            m_finger_down = false;
            in.pointer_up(finger_pixels(e.tfinger.x, e.tfinger.y));
        }
        break;
    case SDL_TEXTINPUT:
        in.text(e.text.text);
        break;
    case SDL_KEYDOWN:
        // Tested first because key_of() has no entry for backspace and would drop it.
        if (e.key.keysym.sym == SDLK_BACKSPACE)
            in.backspace();
        else if (auto k = key_of(e.key.keysym))
            in.key(*k);
        break;
    default:
        break;
    }
}

// How long nothing needs the engine: the loop sleeps exactly that long.
int WindowLoop::sleep_limit() const
{
    auto& tasks = m_engine.tasks();
    engine::Http* http = m_engine.services().http;
    bool moving = m_engine.tweens().active() || m_engine.needs_redraw() || m_force_draw || tasks.has_posted();
    // No more than one frame per display refresh, even when a task waits
    // for the next frame over and over.
    int pace = std::max(0, static_cast<int>(std::lround((m_last + k_frame - m_clock.now()) * 1000)));
    // The pace is what remains of the current frame: 5 ms after the last one it is 12, and 30 ms
    // after it is 0, so a late frame starts at once.
    if (moving)
        return pace;
    int timeout = -1;   // until an event
    if (auto due = tasks.next_due()) {
        // Rounded up so the loop does not wake just before the task is due: 20.3 ms sleeps 21. An
        // overdue task gives a negative wait, which the pace replaces.
        double wait = *due - m_engine.time();
        timeout = std::max(pace, static_cast<int>(std::ceil(wait * 1000)));
    }
    // Requests shorten the sleep but never below the pace: a timeout of 200 becomes 8 with a pace
    // of 3, and 12 with a pace of 12. Without a timed task, the -1 has to be replaced rather than
    // compared, as it would win the minimum.
    if (http && http->pending() > 0)
        timeout = timeout < 0 ? std::max(pace, k_network_poll_ms) : std::min(timeout, std::max(pace, k_network_poll_ms));
    return timeout;
}

// Runs one turn: sleep, handle events, step, draw if needed, then match text input to the focus.
// Returns false once a quit has been seen.
bool WindowLoop::wake(int max_sleep_ms)
{
    if (!m_running)
        return false;
    int limit = sleep_limit();
    // A negative max_sleep_ms sets no cap. With a cap of 50, an endless limit (-1) becomes 50 and
    // a limit of 8 stays.
    if (max_sleep_ms >= 0 && (limit < 0 || limit > max_sleep_ms))
        limit = max_sleep_ms;
    m_last_limit = limit;
    SDL_Event e;
    if (m_events.wait(e, limit)) {
        // The whole queue is emptied before stepping, so a burst of mouse moves costs one step and
        // one draw.
        handle(e);
        while (m_events.poll(e))
            handle(e);
    }
    if (!m_running)
        return false;

    // The clock moves by all the time that passed, so timed waits end when
    // they are due; only motion is held to a frame-sized step.
    double now = m_clock.now();
    double dt = std::max(0.0, now - m_last);
    // Also the base of the next pace: frames are spaced from this point, so the time spent
    // stepping and drawing counts towards the frame.
    m_last = now;
    m_engine.step(dt, k_max_motion_step);
    if (m_engine.needs_redraw() || m_force_draw) {
        m_engine.draw();
        m_force_draw = false;
    }

    // Checked after the step, since both events and the step can move the focus; the event source
    // is told only when the answer changes.
    bool want_text = engine::InputField::focused_field() != nullptr;
    if (want_text != m_text_input) {
        m_text_input = want_text;
        m_events.set_text_input(want_text);
    }
    return true;
}

int WindowLoop::run()
{
    while (wake()) { }
    // Flushed after the last turn, so changes made during it are included.
    if (auto* prefs = m_engine.services().prefs)
        prefs->flush();
    return 0;
}

// ---------------------------------------------------------------- WindowHost
WindowHost::WindowHost(engine::Engine& engine, Window& window)
    : EngineScriptHost(engine)
    , m_window(window)
    , m_events(window)
{
    m_engine.set_renderer(&m_window.renderer());
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

WindowHost::~WindowHost()
{
    // Detaches only this window's renderer, leaving alone one that was set on the engine later.
    if (m_engine.renderer() == &m_window.renderer())
        m_engine.set_renderer(nullptr);
}

// The first call steps by zero and draws nothing. Later calls sleep at most k_max_sleep_ms, so a
// script goes on even when no event comes, and a closed window ends it with an exception.
void WindowHost::frame()
{
    // The loop starts with the first frame, so that its clock starts with
    // the screen the app opened first.
    if (!m_loop)
        m_loop = std::make_unique<WindowLoop>(m_engine, m_clock, m_events);
    else if (!m_loop->wake(k_max_sleep_ms))
        throw std::runtime_error("the window was closed");
}

bool WindowHost::screenshot(const std::string& png_path)
{
    // Draws what is still due, as after the first frame(), so that the picture shows the current
    // scene.
    if (m_engine.needs_redraw())
        m_engine.draw();
    return m_window.renderer().screenshot(png_path);
}

int run_window(engine::Engine& engine, Window& window)
{
    engine.set_renderer(&window.renderer());
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");   // fingers arrive as fingers only
    // The loop keeps references to the clock and the events, so they are declared before it and
    // outlive it.
    SdlClock clock;
    SdlEvents events(window);
    WindowLoop loop(engine, clock, events);
    int status = loop.run();
    // The engine may outlive the window, so it must not keep a pointer to the window's renderer.
    engine.set_renderer(nullptr);
    return status;
}

}   // namespace platform
