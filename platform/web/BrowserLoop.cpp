// The web build's frame loop: the browser calls one frame per display
// refresh (emscripten_set_main_loop); there is no blocking wait and no
// thread. Touches arrive as SDL fingers, the mouse as the mouse.
//
// Sections: the frame · the phone's keyboard · calls from the page
#include "platform/web/Web.h"

#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Screens.h"
#include "engine/script/ScriptRunner.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern "C" void aula_keyboard_field(float x, float y, float w, float h, int password, const char* text);
extern "C" void aula_ready();

namespace platform {
namespace {

struct Loop {
    engine::Engine* engine { nullptr };
    SDL_Window* window { nullptr };
    double last { 0 };
    bool mouse_down { false };
    bool finger_down { false };
    SDL_FingerID finger { 0 };
    bool force_draw { true };
    bool first_frame { true };
    // What the page's hidden input last showed (the focused field).
    engine::InputField* field { nullptr };
    engine::Rect field_rect {};
    bool field_password { false };
};

Loop g_loop;

// Browser tests ask the app what it shows (dump, where, expect, prefs, log)
// through the scripted-run commands; the page's own loop keeps the time.
class PageHost final : public engine::ScriptHost {
public:
    void frame() override { g_loop.engine->step(1.0 / 60); }
    bool screenshot(const std::string&) override { return false; }
    engine::Prefs* prefs() override { return g_loop.engine->services().prefs; }
    engine::Camera* camera() override { return g_loop.engine->services().camera; }
    engine::Http* http() override { return g_loop.engine->services().http; }
    engine::Log* log() override { return g_loop.engine->services().log; }
    bool open_screen(const std::string& name, std::string* error) override
    {
        return g_loop.engine->screens().open(name, error);
    }
};

engine::Vec2 to_pixels(int x, int y)
{
    int ww = 1, wh = 1;
    SDL_GetWindowSize(g_loop.window, &ww, &wh);
    engine::Vec2 out = g_loop.engine->viewport();
    return { x * out.x / std::max(1, ww), y * out.y / std::max(1, wh) };
}

engine::Vec2 finger_pixels(float x, float y)
{
    engine::Vec2 out = g_loop.engine->viewport();
    return { x * out.x, y * out.y };
}

void handle(const SDL_Event& e)
{
    engine::Input& in = g_loop.engine->input();
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED
            || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            engine::touch_scene();
            g_loop.force_draw = true;
        }
        break;
    case SDL_RENDER_DEVICE_RESET:   // a lost WebGL context
        if (auto* r = g_loop.engine->renderer())
            r->textures_lost();
        engine::touch_scene();
        g_loop.force_draw = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            g_loop.mouse_down = true;
            in.pointer_down(to_pixels(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (g_loop.mouse_down && e.motion.which != SDL_TOUCH_MOUSEID)
            in.pointer_move(to_pixels(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && g_loop.mouse_down) {
            g_loop.mouse_down = false;
            in.pointer_up(to_pixels(e.button.x, e.button.y));
        }
        break;
    case SDL_FINGERDOWN:
        if (!g_loop.finger_down) {
            g_loop.finger_down = true;
            g_loop.finger = e.tfinger.fingerId;
            in.pointer_down(finger_pixels(e.tfinger.x, e.tfinger.y));
        }
        break;
    case SDL_FINGERMOTION:
        if (g_loop.finger_down && e.tfinger.fingerId == g_loop.finger)
            in.pointer_move(finger_pixels(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (g_loop.finger_down && e.tfinger.fingerId == g_loop.finger) {
            g_loop.finger_down = false;
            in.pointer_up(finger_pixels(e.tfinger.x, e.tfinger.y));
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the phone's keyboard
// A canvas raises no keyboard: while a field has the focus, the page keeps a
// real input over it, told here where the field is and what it holds.
void sync_keyboard()
{
    engine::InputField* f = engine::InputField::focused_field();
    if (!f) {
        if (g_loop.field) {
            g_loop.field = nullptr;
            aula_keyboard_field(0, 0, 0, 0, 0, nullptr);
        }
        return;
    }
    engine::Rect r = f->node()->world_rect();
    if (f == g_loop.field && r.x == g_loop.field_rect.x && r.y == g_loop.field_rect.y && r.w == g_loop.field_rect.w
        && r.h == g_loop.field_rect.h && f->password() == g_loop.field_password)
        return;
    bool fresh = f != g_loop.field;
    g_loop.field = f;
    g_loop.field_rect = r;
    g_loop.field_password = f->password();
    // Canvas pixels to page pixels happen on the page (it knows the ratio).
    aula_keyboard_field(r.x, r.y, r.w, r.h, f->password() ? 1 : 0, fresh ? f->text().c_str() : nullptr);
}

// ---------------------------------------------------------------- the frame
void frame()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e);
    double now = emscripten_get_now() / 1000.0;
    // The real time that passed: a tab in the background comes back with its
    // timed waits due, as a phone app's do.
    double dt = std::max(0.0, now - g_loop.last);
    g_loop.last = now;
    engine::Engine& engine = *g_loop.engine;
    engine.step(dt);
    if (engine.needs_redraw() || g_loop.force_draw) {
        engine.draw();
        g_loop.force_draw = false;
        if (g_loop.first_frame) {
            g_loop.first_frame = false;
            aula_ready();
        }
    }
    sync_keyboard();
}

}   // namespace

void run_browser_loop(engine::Engine& engine, SDL_Window* window)
{
    g_loop.engine = &engine;
    g_loop.window = window;
    g_loop.last = emscripten_get_now() / 1000.0;
    engine.step(0);
    emscripten_set_main_loop(frame, 0, 0);
}

}   // namespace platform

// ---------------------------------------------------------------- calls from the page
extern "C" {

// The text of the page's input, as the phone's keyboard left it (accents,
// composed characters and corrections included).
EMSCRIPTEN_KEEPALIVE void aula_field_text(const char* utf8)
{
    if (engine::InputField* f = engine::InputField::focused_field())
        if (f->text() != utf8)
            f->set_text(utf8);
}

// The keyboard's Enter / Go.
EMSCRIPTEN_KEEPALIVE void aula_field_enter()
{
    if (platform::g_loop.engine)
        platform::g_loop.engine->input().enter();
}

// Whether a press at canvas pixel (x, y) lands on an input field: the page
// focuses its input inside the touch itself, the only moment a phone lets a
// page raise the keyboard.
EMSCRIPTEN_KEEPALIVE int aula_field_at(float x, float y)
{
    if (!platform::g_loop.engine)
        return 0;
    for (engine::Node* n = platform::g_loop.engine->input().hit({ x, y }); n; n = n->parent())
        if (auto* f = n->get<engine::InputField>())
            return f->interactable() ? 1 : 0;
    return 0;
}

// Runs script lines (see engine/script/README.md) and returns what they
// printed, then "status N"; the caller frees the text.
EMSCRIPTEN_KEEPALIVE char* aula_script(const char* lines)
{
    std::string out = "status 1\n";
    if (platform::g_loop.engine) {
        platform::PageHost host;
        std::istringstream in(lines);
        std::ostringstream printed;
        int status = engine::run_script(*platform::g_loop.engine, host, in, printed);
        out = printed.str() + "status " + std::to_string(status) + "\n";
    }
    char* c = static_cast<char*>(std::malloc(out.size() + 1));
    std::memcpy(c, out.c_str(), out.size() + 1);
    return c;
}

// The page was resized (rotation, the keyboard, the address bar): its size
// in CSS pixels.
EMSCRIPTEN_KEEPALIVE void aula_resized(int w, int h)
{
    if (!platform::g_loop.engine)
        return;
    SDL_SetWindowSize(platform::g_loop.window, w, h);
    engine::touch_scene();
    platform::g_loop.force_draw = true;
}

}   // extern "C"
