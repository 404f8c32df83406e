// Frame cost of a 300-node screen (update + layout + draw, headless), start-up
// to the first drawn frame, and peak memory with 20 decoded 1024x1024
// pictures on screen. Each figure is measured in its own process so the
// peak memory of one does not hide in another.
//
//   bench_frame            all three
//   bench_frame frame|startup|memory
//   bench_frame window     the frame cost in a 720x1280 window ($DISPLAY), with
//                          the renderer AULA_RENDERER picks (software, gpu)
#include "app/AppConfig.h"
#include "bench/RunSelf.h"
#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"
#include "platform/Platform.h"
#include "platform/sdl/App.h"
#include "platform/sdl/Headless.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;
using json = nlohmann::json;

namespace {

double ms_since(clk::time_point t) { return std::chrono::duration<double, std::milli>(clk::now() - t).count(); }

// Reads one figure of this process from the kernel's status text. The key must include its colon:
// for "VmRSS:" the parse starts after the colon and one more character, and atol skips the
// remaining blanks and stops at the unit. A missing key gives -1.
long vm_kb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key) + 1);
    return -1;
}

std::string temp_dir(const char* what)
{
    // mkdtemp replaces the six X in place, so t itself becomes the path of the new directory.
    // Being unique, it keeps runs at the same time apart.
    std::string t = (fs::temp_directory_path() / (std::string("aula-bench-") + what + "-XXXXXX")).string();
    if (!mkdtemp(t.data()))
        std::exit(1);
    return t;
}

// A list screen: 60 rows of card, icon, title, detail and badge = 300 nodes.
json big_screen()
{
    // A row is five nodes, itself and four children, so 59 rows give 295; "Lista" and "Rolagem"
    // bring this design to 297. bench_frame prints the number actually found on screen.
    json rows = json::array();
    for (int i = 0; i < 59; ++i) {
        json row = { { "name", "Linha" + std::to_string(i) }, { "rect", { { "size", { 0, 96 } } } },
            { "components", json::array({ { { "type", "Shape" }, { "fill", i % 2 ? "#FFFFFF" : "#F4F6FA" }, { "radius", 14 }, { "outline", "#D0D7E2" }, { "outline_width", 1 } } }) },
            { "children",
                json::array({
                    { { "name", "Icone" }, { "rect", { { "anchor", "middle-left" }, { "pos", { 50, 0 } }, { "size", { 64, 64 } } } },
                        { "components", json::array({ { { "type", "Shape" }, { "circle", true }, { "fill", "#FFC845" } } }) } },
                    { { "name", "Titulo" }, { "rect", { { "anchor", "stretch" }, { "pos", { 40, -16 } }, { "size", { -200, -40 } } } },
                        { "components", json::array({ { { "type", "Text" }, { "text", "Lição " + std::to_string(i + 1) + " — ação" }, { "font_size", 28 }, { "bold", true }, { "align", "left" } } }) } },
                    { { "name", "Detalhe" }, { "rect", { { "anchor", "stretch" }, { "pos", { 40, 20 } }, { "size", { -200, -50 } } } },
                        { "components", json::array({ { { "type", "Text" }, { "text", "¿Cómo estás? Exercício " + std::to_string(i) }, { "font_size", 20 }, { "align", "left" } } }) } },
                    { { "name", "Selo" }, { "rect", { { "anchor", "middle-right" }, { "pos", { -30, 0 } }, { "size", { 40, 40 } } } },
                        { "components", json::array({ { { "type", "Shape" }, { "fill", "#2E7D32" }, { "radius", 8 } } }) } },
                }) } };
        rows.push_back(row);
    }
    // bench_frame looks up "Rolagem" by name to move it, so the two must agree.
    return { { "name", "Lista" }, { "rect", { { "anchor", "stretch" } } },
        { "components", json::array({ { { "type", "ScreenScaler" }, { "reference", { 720, 1280 } }, { "match", 0.5 } }, { { "type", "Shape" }, { "fill", "#1E3A5F" } } }) },
        { "children",
            json::array({ { { "name", "Rolagem" }, { "rect", { { "anchor", "stretch" } } },
                { "components", json::array({ { { "type", "VerticalLayout" }, { "spacing", 6 }, { "padding", 10 } } }) }, { "children", rows } } }) } };
}

// Counts the node itself and everything below it, without asking whether a node is shown.
size_t count_nodes(const engine::Node& n)
{
    size_t k = 1;
    for (auto& c : n.children())
        k += count_nodes(*c);
    return k;
}

int bench_frame(bool in_window)
{
    std::string assets = temp_dir("assets");
    std::ofstream(assets + "/Lista.json") << big_screen().dump();
    // Declared before the engine so that it is destroyed after it, because the engine draws with
    // this window's renderer. The headless host is declared after the engine and goes first.
    std::unique_ptr<platform::Window> window;
    if (in_window) {
        platform::WindowOptions wo;
        wo.width = 720;
        wo.height = 1280;
        if (!(window = platform::Window::open(wo)))
            return 1;
    } else {
        platform::init_headless_sdl();
    }
    engine::Engine engine(engine::Services {}, assets);
    std::unique_ptr<platform::Headless> host;
    if (window)
        engine.set_renderer(&window->renderer());
    else
        host = std::make_unique<platform::Headless>(engine, 720, 1280);
    // A window's frame as the headless one: step, then draw (and present) what changed.
    auto frame = [&] {
        if (host)
            return host->frame();
        // The step is a fixed length, not the time measured, so each frame advances the engine
        // equally however long it takes to draw.
        engine.step(platform::Headless::k_frame);
        if (engine.needs_redraw())
            engine.draw();
    };
    std::string err;
    if (!engine.screens().open("Lista", &err)) {
        std::fprintf(stderr, "bench: %s\n", err.c_str());
        return 1;
    }
    // An untimed first frame, run before the roots are walked, so that the cost of opening the
    // screen stays out of the figures.
    frame();
    const char* renderer = window ? window->renderer().backend_name() : "software";
    std::printf("frame: %zu nodes on screen, 720x1280, %s, renderer %s\n", count_nodes(*engine.screens().roots().front()),
        window ? "window" : "headless", renderer);
    engine::Node* list = engine.screens().roots().front()->find_descendant("Rolagem");
    for (int i = 0; i < 30; ++i) {   // warm the text cache
        // Without this nothing would have changed, and a frame with nothing to redraw would skip
        // the drawing that fills the cache.
        engine::touch_scene();
        frame();
    }
    std::vector<double> t;
    for (int i = 0; i < 600; ++i) {
        // Something visible moves every frame, so every frame is drawn.
        list->rect().anchored_position.y = -static_cast<float>(i % 120);
        auto t0 = clk::now();
        frame();
        t.push_back(ms_since(t0));
    }
    std::sort(t.begin(), t.end());
    // Of the 600 sorted times the median is index 300, p99 is index 594 and the maximum is index
    // 599.
    std::printf("frame: median %.2f ms, p99 %.2f ms, max %.2f ms (600 frames)\n", t[t.size() / 2], t[t.size() * 99 / 100], t.back());
    // Detaches the renderer while it still exists, before the host and the window are destroyed.
    engine.set_renderer(nullptr);
    fs::remove_all(assets);
    return 0;
}

int bench_startup()
{
    // The clock starts before any set-up, and each later reading counts from here. The report
    // subtracts neighbours: SDL at 20 ms and services at 35 ms would print backends as 15.
    auto t0 = clk::now();
    std::string data = temp_dir("data");
    platform::init_headless_sdl();
    double sdl = ms_since(t0);
    {
        // The backends keep their data in the temporary directory, so they live in a block that
        // ends before the directory is removed.
        platform::Options opt;
        opt.headless = true;
        opt.data_dir = data;
        platform::Backends backends(opt);
        double services = ms_since(t0);
        engine::Engine engine(backends.services());
        platform::Headless host(engine, 720, 1280);
        std::string err;
        if (!host.open_screen(app::k_first_screen, &err)) {
            std::fprintf(stderr, "bench: %s\n", err.c_str());
            return 1;
        }
        double design = ms_since(t0);
        host.frame();   // opens the screen, lays it out and draws it
        std::printf("startup: %.1f ms from start to the first drawn frame of %s (SDL %.1f, backends %.1f, design %.1f, first frame %.1f)\n",
            ms_since(t0), app::k_first_screen, sdl, services - sdl, design - services, ms_since(t0) - design);
    }
    fs::remove_all(data);
    return 0;
}

// Makes a PNG in memory, with no file involved. The seed shifts two of the colour channels, so the
// pictures differ from one another.
std::string png_bytes(int w, int h, int seed)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are found by the surface's pitch, since SDL may pad a row beyond w * 4 bytes.
            uint8_t* q = p + y * s->pitch + x * 4;
            q[0] = static_cast<uint8_t>(x + seed);
            q[1] = static_cast<uint8_t>(y * 3);
            q[2] = static_cast<uint8_t>((x ^ y) + seed);
            q[3] = 255;
        }
    // A memory stream cannot grow, so the buffer must hold the largest result: the raw picture
    // takes 4 bytes a pixel, and 5 plus 4096 leaves a margin. For 1024x1024 that is 5,246,976
    // bytes.
    std::vector<char> buf(static_cast<size_t>(w) * h * 5 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    // The final 0 keeps the stream open after saving, because its position is then read as the
    // length of the PNG.
    IMG_SavePNG_RW(s, rw, 0);
    auto size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buf.data(), static_cast<size_t>(size));
}

int bench_memory()
{
    platform::init_headless_sdl();
    std::string assets = temp_dir("assets");
    json cells = json::array();
    // The cells start without an image; each gets its picture later, found by its name.
    for (int i = 0; i < 20; ++i)
        cells.push_back({ { "name", "Foto" + std::to_string(i) }, { "components", json::array({ { { "type", "Picture" } } }) } });
    // Twenty cells in four columns make five rows: 5 x 240 + 4 x 8 = 1232 high and 4 x 170 + 3 x 8
    // = 704 wide, which fits in 720x1280, so no picture is left off screen and undrawn.
    json screen = { { "name", "Fotos" }, { "rect", { { "anchor", "stretch" } } },
        { "components", json::array({ { { "type", "ScreenScaler" } }, { { "type", "GridLayout" }, { "cell_size", { 170, 240 } }, { "columns", 4 }, { "spacing", 8 } } }) },
        { "children", cells } };
    std::ofstream(assets + "/Fotos.json") << screen.dump();

    auto images = platform::make_sdl_images();
    engine::Engine engine(engine::Services {}, assets);
    platform::Headless host(engine, 720, 1280);
    std::string err;
    if (!host.open_screen("Fotos", &err)) {
        std::fprintf(stderr, "bench: %s\n", err.c_str());
        return 1;
    }
    host.frame();
    // The peak so far, with the engine running and the empty screen drawn: the base to compare the
    // final peak with.
    long before = vm_kb("VmHWM:");
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i)
        files.push_back(png_bytes(1024, 1024, i * 13));
    // Current use, not the peak, since the working buffers of png_bytes have already raised the
    // peak.
    long with_files = vm_kb("VmRSS:");
    engine::Node* root = engine.screens().roots().front();
    for (int i = 0; i < 20; ++i) {
        auto img = images->decode(files[static_cast<size_t>(i)]);
        if (!img) {
            std::fprintf(stderr, "bench: decode failed\n");
            return 1;
        }
        // The Picture takes over the decoded image, so all twenty stay in memory together. At four
        // bytes a pixel that is 4 MB each, 80 MB in all.
        root->find_descendant("Foto" + std::to_string(i))->get<engine::Picture>()->set_image(std::move(img));
    }
    // Drops the encoded files so that the last VmRSS figure is about the pictures. The peak still
    // covers the time when both were held.
    files.clear();
    files.shrink_to_fit();
    // Drawing is part of the measurement: whatever the renderer allocates for the pictures must be
    // in the peak before it is read.
    for (int i = 0; i < 10; ++i) {
        engine::touch_scene();
        host.frame();
    }
    std::printf("memory: 20 decoded 1024x1024 pictures drawn: peak RSS (VmHWM) %.1f MB; before decoding %.1f MB; "
                "RSS with the 20 PNG files held %.1f MB; now %.1f MB\n",
        vm_kb("VmHWM:") / 1024.0, before / 1024.0, with_files / 1024.0, vm_kb("VmRSS:") / 1024.0);
    fs::remove_all(assets);
    return 0;
}

}   // namespace

int main(int argc, char** argv)   // NOLINT(bugprone-exception-escape): a failed benchmark ends with its message
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "frame" || mode == "window")
        return bench_frame(mode == "window");
    if (mode == "startup")
        return bench_startup();
    if (mode == "memory")
        return bench_memory();
    // An unknown mode ends with 2, to tell a wrong call from a failed benchmark, which ends with
    // 1.
    if (!mode.empty()) {
        std::fprintf(stderr, "usage: bench_frame [frame|startup|memory|window]\n");
        return 2;
    }
    int status = 0;
    // The window mode is left out because it needs a display. A failed case does not stop the next
    // one; it only makes the final result 1.
    for (const char* m : { "startup", "frame", "memory" })
        if (!bench::run_self(argv[0], { m }))
            status = 1;
    return status;
}
