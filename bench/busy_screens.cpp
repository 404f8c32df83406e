// Frame times on the busiest real screens: the lesson of types 16, 17 (a
// letter held mid-drag, the finger moving every frame) and 19, reached the
// way a student reaches them (login, typed code, the real designs, the demo
// media from the stand-in school server on loopback), headless at 720 x 1280
// with the app's own renderer. Every measured frame is drawn in full. Beside
// it, in the same process and run, a plain SDL program draws as many textured
// rectangles of the same sizes as the screen has drawn items.
//
//   bench_busy_screens [FRAMES]     (default 600 per screen; AULA_BENCH_SHOT=DIR
//                                    saves a picture of each screen as measured)
//
// Needs the demo media: content/render BUILD/demo.
#include "app/AppConfig.h"
#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Screens.h"
#include "engine/script/ScriptRunner.h"
#include "platform/Platform.h"
#include "platform/sdl/Headless.h"
#include "bench/RunSelf.h"
#include "bench/ServidorLocal.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

namespace {

double ms_since(clk::time_point t) { return std::chrono::duration<double, std::milli>(clk::now() - t).count(); }

struct Screen {
    const char* name;
    const char* code;
    const char* ready;   // script lines after the lesson is up
    bool drag;
};

const Screen k_screens[] = {
    { "type 16", "EN57A1", "until shown @Game_Tipo16.BoxBotoes/Figura_5 within 30\nadvance 1\n", false },
    { "type 17 mid-drag", "EN57A2",
        "until shown @Game_Tipo17.BoxBotoes/\"e\" within 30\nadvance 0.2\nhold @Game_Tipo17.BoxBotoes/\"e\" AreaResposta\n", true },
    { "type 19", "EN57A3", "until shown @Game_Tipo19.BoxBotoes/4 within 30\nadvance 0.2\n", false },
};

struct Stats {
    double median, p99, max;
};

Stats stats(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return { t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 99 / 100)], t.back() };
}

struct Item {
    SDL_Rect rect;
    bool textured;   // a picture or a text; else a filled shape
};

// What the app's renderer draws: shown nodes with a shape, picture, text or
// input field, each with its rectangle.
void drawn_items(const engine::Node& n, std::vector<Item>& out)
{
    if (!n.shown())
        return;
    bool textured = n.get<engine::Picture>() || n.get<engine::Text>() || n.get<engine::InputField>();
    if (textured || n.get<engine::Shape>()) {
        const engine::Rect& r = n.world_rect();
        out.push_back({ { int(r.x), int(r.y), std::max(1, int(r.w)), std::max(1, int(r.h)) }, textured });
    }
    for (auto& c : n.children())
        drawn_items(*c, out);
}

// The plain program: a filled rectangle per shape, an alpha-blended texture
// of the item's size per picture or text, into a 720 x 1280 software target.
Stats plain_sdl(const std::vector<Item>& items, int frames)
{
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    std::vector<SDL_Texture*> tex;
    for (size_t i = 0; i < items.size(); ++i) {
        const SDL_Rect& d = items[i].rect;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d.w, d.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, uint8_t(i * 37), uint8_t(i * 11), 200, i % 3 ? 255 : 160));
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
        tex.push_back(t);
    }
    std::vector<double> t;
    for (int f = 0; f < frames; ++f) {
        auto t0 = clk::now();
        SDL_SetRenderDrawColor(r, 30, 58, 95, 255);
        SDL_RenderClear(r);
        for (size_t i = 0; i < items.size(); ++i) {
            SDL_Rect d = items[i].rect;
            d.x += f % 3;   // something moves, as in a drag
            if (items[i].textured) {
                SDL_RenderCopy(r, tex[i], nullptr, &d);
            } else {
                SDL_SetRenderDrawColor(r, uint8_t(i * 37), 200, 120, 255);
                SDL_RenderFillRect(r, &d);
            }
        }
        SDL_RenderPresent(r);
        t.push_back(ms_since(t0));
    }
    for (auto* x : tex)
        SDL_DestroyTexture(x);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return stats(t);
}

int one_screen(const Screen& sc, int frames)
{
    fs::path tmp = fs::temp_directory_path() / ("aula-bench-busy-" + std::to_string(::getpid()));
    fs::path certs = tmp / "certs";
    fs::create_directories(tmp / "data");
    std::string cmd = std::string("'") + AULA_SOURCE_DIR + "/scripts/make-certs' '" + certs.string() + "' >/dev/null";
    if (std::system(cmd.c_str()) != 0)
        return 1;
    fs::path media = fs::path(AULA_BINARY_DIR) / "demo" / "media";
    if (!fs::is_directory(media)) {
        std::fprintf(stderr, "busy: no demo media in %s (content/render %s/demo)\n", media.c_str(), AULA_BINARY_DIR);
        return 1;
    }
    ServidorLocal servidor(fs::path(AULA_SOURCE_DIR) / "content", media, certs);
    if (!servidor.serve())
        return 1;
    int status = 1;
    {
        std::string base = "https://127.0.0.1:" + std::to_string(servidor.porta());
        app::Settings& s = app::settings();
        s.production = s.staging = base;
        s.connectivity = base + "/conectividade";
        s.ca_file = (certs / "ca.crt").string();
        platform::init_headless_sdl();
        platform::Options opt;
        opt.headless = true;
        opt.data_dir = (tmp / "data").string();
        opt.ca_file = s.ca_file;
        platform::Backends backends(opt);
        engine::Engine engine(backends.services(), std::string(AULA_SOURCE_DIR) + "/assets");
        platform::Headless host(engine, 720, 1280);
        std::string err;
        std::ostringstream out;
        std::istringstream script(std::string("open MenuPrincipal\n"
                                              "type @MenuPrincipal.CampoUsuarioSenha[0] aluno1\n"
                                              "type @MenuPrincipal.CampoUsuarioSenha[1] aula-aluno1\n"
                                              "tap @MenuPrincipal.BtnLogin\n"
                                              "until shown @MenuPrincipal.ListaCanvas[2] within 30\n"
                                              "type @MenuPrincipal.CampoQRCode ")
            + sc.code + "\ntap BtnConfirmarCodigo\nuntil screen Lesson within 30\nuntil shown @Lesson.ListaCanvas[0] within 30\n" + sc.ready);
        if (!host.open_screen(app::k_first_screen, &err)) {
            std::fprintf(stderr, "busy: %s\n", err.c_str());
        } else if (host.frame(), engine::run_script(engine, host, script, out) != 0) {
            std::fprintf(stderr, "busy: %s did not reach its screen:\n%s\n", sc.name, out.str().c_str());
        } else {
            std::vector<Item> items;
            for (engine::Node* root : engine.screens().roots())
                drawn_items(*root, items);
            // The finger stays down where `hold` left it, over the answer place.
            engine::Vec2 held {};
            if (engine::Node* area = engine.screens().roots().back()->find_descendant("AreaResposta"))
                held = area->world_rect().centre();
            for (int i = 0; i < 30; ++i) {   // text and picture caches warm
                engine::touch_scene();
                host.frame();
            }
            std::vector<double> t;
            for (int f = 0; f < frames; ++f) {
                auto t0 = clk::now();
                if (sc.drag) {
                    float a = float(f) * 0.2f;
                    engine.input().pointer_move({ held.x + 120 * std::cos(a), held.y + 60 * std::sin(a) });
                } else {
                    engine::touch_scene();   // the frame is drawn in full
                }
                host.frame();
                t.push_back(ms_since(t0));
            }
            Stats app = stats(t);
            if (const char* dir = std::getenv("AULA_BENCH_SHOT"))
                host.screenshot(std::string(dir) + "/" + sc.code + ".png");
            Stats plain = plain_sdl(items, frames);
            std::printf("busy: %s (%s): %zu drawn items, %d frames: app median %.2f ms, p99 %.2f ms, max %.2f ms; "
                        "plain SDL, as many textures: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                sc.name, sc.code, items.size(), frames, app.median, app.p99, app.max, plain.median, plain.p99, plain.max);
            status = 0;
        }
    }
    SDL_Quit();
    std::error_code ec;
    fs::remove_all(tmp, ec);
    return status;
}

}   // namespace

int main(int argc, char** argv)
{
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    if (argc > 2) {
        for (const Screen& sc : k_screens)
            if (std::string(argv[2]) == sc.code)
                return one_screen(sc, frames);
        return 2;
    }
    // Each screen in its own process: the app's state is process-wide.
    int status = 0;
    for (const Screen& sc : k_screens)
        if (!bench::run_self(argv[0], { std::to_string(frames), sc.code }))
            status = 1;
    return status;
}
