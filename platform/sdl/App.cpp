#include "platform/sdl/App.h"

#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Tweens.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

constexpr double k_max_dt = 0.1;       // a long stall must not jump animations
constexpr double k_frame = 1.0 / 60;   // pacing while something moves
constexpr int k_network_poll_ms = 8;

double seconds_now()
{
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& o)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "aula: no video: %s\n", SDL_GetError());
        return nullptr;
    }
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
    m_renderer.reset();
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int run_window(engine::Engine& engine, Window& window)
{
    engine.set_renderer(&window.renderer());
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");   // fingers arrive as fingers only
    SDL_StopTextInput();
    bool text_input = false;
    SDL_FingerID finger = 0;
    bool finger_down = false;
    bool mouse_down = false;
    bool force_draw = true;

    // Window coordinates to renderer pixels (they differ on high-DPI screens).
    auto to_pixels = [&](int x, int y) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window.sdl(), &ww, &wh);
        engine::Vec2 out = window.renderer().output_size();
        return engine::Vec2 { x * out.x / std::max(1, ww), y * out.y / std::max(1, wh) };
    };
    auto finger_pixels = [&](float x, float y) {
        engine::Vec2 out = window.renderer().output_size();
        return engine::Vec2 { x * out.x, y * out.y };
    };

    bool running = true;
    auto handle = [&](const SDL_Event& e) {
        engine::Input& in = engine.input();
        switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                engine::touch_scene();
                force_draw = true;
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                force_draw = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                mouse_down = true;
                in.pointer_down(to_pixels(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouse_down && e.motion.which != SDL_TOUCH_MOUSEID)
                in.pointer_move(to_pixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouse_down) {
                mouse_down = false;
                in.pointer_up(to_pixels(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
            if (!finger_down) {
                finger_down = true;
                finger = e.tfinger.fingerId;
                in.pointer_down(finger_pixels(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (finger_down && e.tfinger.fingerId == finger)
                in.pointer_move(finger_pixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (finger_down && e.tfinger.fingerId == finger) {
                finger_down = false;
                in.pointer_up(finger_pixels(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_TEXTINPUT:
            in.text(e.text.text);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_BACKSPACE)
                in.backspace();
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                in.enter();
            break;
        default:
            break;
        }
    };

    double last = seconds_now();
    engine.step(0);
    while (running) {
        // How long nothing needs us: the loop sleeps exactly that long.
        auto& tasks = engine.tasks();
        engine::Http* http = engine.services().http;
        bool moving = engine.tweens().active() || engine.needs_redraw() || force_draw || tasks.has_posted();
        int timeout = -1;   // forever
        // No more than one frame per display refresh, even when a task
        // waits for the next frame over and over.
        int pace = std::max(0, static_cast<int>(std::lround((last + k_frame - seconds_now()) * 1000)));
        if (moving) {
            timeout = pace;
        } else {
            if (auto due = tasks.next_due()) {
                double wait = *due - engine.time();
                timeout = std::max(pace, static_cast<int>(std::ceil(wait * 1000)));
            }
            if (http && http->pending() > 0)
                timeout = timeout < 0 ? std::max(pace, k_network_poll_ms) : std::min(timeout, std::max(pace, k_network_poll_ms));
        }
        SDL_Event e;
        bool got = timeout < 0 ? SDL_WaitEvent(&e) == 1 : SDL_WaitEventTimeout(&e, timeout) == 1;
        if (got) {
            handle(e);
            while (SDL_PollEvent(&e))
                handle(e);
        }
        if (!running)
            break;

        double now = seconds_now();
        double dt = std::clamp(now - last, 0.0, k_max_dt);
        last = now;
        engine.step(dt);
        if (engine.needs_redraw() || force_draw) {
            engine.draw();
            force_draw = false;
        }

        bool want_text = engine::InputField::focused_field() != nullptr;
        if (want_text != text_input) {
            text_input = want_text;
            if (want_text)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        }
    }
    if (auto* prefs = engine.services().prefs)
        prefs->flush();
    engine.set_renderer(nullptr);
    return 0;
}

} // namespace platform
