// The app: a window on the first screen, or a headless scripted run.
//
//   aula [--headless [--real-time] | --window] [--config FILE] [--data DIR]
//        [--size WxH] [--script FILE|-] [--tool NAME [--content FILE]] [--assets DIR]
//   aula --help
#include "app/AppConfig.h"
#include "app/tools/GravarBD.h"
#include "engine/Engine.h"
#include "engine/Screens.h"
#include "engine/script/ScriptRunner.h"
#include "platform/Platform.h"
#include "platform/sdl/App.h"
#include "platform/sdl/Headless.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Args {
    bool headless { false };
    bool window { false };      // a script runs in a real window on the real clock
    bool real_time { false };   // headless frames on the wall clock
    std::string config;
    std::string data;
    std::optional<std::pair<int, int>> size;
    std::string script;
    std::string tool;
    std::string content;
    std::string assets;   // headless runs: designs and pictures from here instead of assets/
};

constexpr const char* k_usage
    = "usage: aula [--headless [--real-time] | --window] [--config FILE] [--data DIR] [--size WxH] [--script FILE|-] [--tool NAME [--content FILE]] [--assets DIR]\n"
      "       --real-time: a headless script's frames follow the wall clock, not the virtual one\n"
      "       aula --help\n";

int usage(const std::string& why)
{
    std::fprintf(stderr, "aula: %s\n%s", why.c_str(), k_usage);
    return 2;
}

bool parse_size(const std::string& s, std::pair<int, int>* out)
{
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    *out = { w, h };
    return true;
}

// Returns an error text, empty when the arguments are fine.
std::string parse_args(int argc, char** argv, Args& a)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& to) -> bool {
            if (i + 1 >= argc)
                return false;
            to = argv[++i];
            return true;
        };
        if (arg == "--headless") {
            a.headless = true;
        } else if (arg == "--window") {
            a.window = true;
        } else if (arg == "--real-time") {
            a.real_time = true;
        } else if (arg == "--config" || arg == "--data" || arg == "--script" || arg == "--tool" || arg == "--content" || arg == "--size" || arg == "--assets") {
            std::string v;
            if (!value(v))
                return arg + " needs a value";
            if (arg == "--config")
                a.config = v;
            else if (arg == "--data")
                a.data = v;
            else if (arg == "--script")
                a.script = v;
            else if (arg == "--tool")
                a.tool = v;
            else if (arg == "--assets")
                a.assets = v;
            else if (arg == "--content")
                a.content = v;
            else {
                std::pair<int, int> sz;
                if (!parse_size(v, &sz))
                    return "--size takes WxH, e.g. 720x1280";
                a.size = sz;
            }
        } else {
            return "unknown argument \"" + arg + "\"";
        }
    }
    if (!a.content.empty() && a.tool.empty())
        return "--content goes with --tool";
    if (a.window && a.headless)
        return "--window and --headless exclude each other";
    if (a.window && a.script.empty())
        return "--window goes with --script";
    if (a.real_time && (a.window || a.script.empty()))
        return "--real-time goes with a headless --script";
    return {};
}

// The settings file overrides the build-time addresses, key by key.
std::string load_settings(const std::string& path, app::Settings& s)
{
    std::ifstream in(path);
    if (!in)
        return "cannot read the settings file " + path;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return path + ": not a JSON object";
    auto text = [&](const char* key, std::string& to) -> std::string {
        if (!j.contains(key))
            return {};
        if (!j[key].is_string())
            return path + ": \"" + key + "\" must be a text";
        to = j[key].get<std::string>();
        return {};
    };
    for (auto [key, to] : { std::pair { "production", &s.production }, { "staging", &s.staging }, { "portal", &s.portal },
             { "connectivity", &s.connectivity }, { "ca_file", &s.ca_file } })
        if (auto err = text(key, *to); !err.empty())
            return err;
    if (j.contains("homolog")) {
        if (!j["homolog"].is_boolean())
            return path + ": \"homolog\" must be true or false";
        s.homolog = j["homolog"].get<bool>();
    }
    return {};
}

// Logins and results travel only over TLS: an address of another scheme,
// from the settings file or the build, stops the app before it sends one.
std::string check_addresses(const app::Settings& s)
{
    for (auto [key, address] : { std::pair { "production", &s.production }, { "staging", &s.staging },
             { "connectivity", &s.connectivity } }) {
        std::string scheme = address->substr(0, 8);
        for (char& c : scheme)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (scheme != "https://" || address->size() == 8)
            return std::string("\"") + key + "\" must be an https:// address, not \"" + *address + "\"";
    }
    return {};
}

// Designs and pictures are found beside the program, not where it was
// built: PREFIX/share/aula/assets for PREFIX/bin/aula, or assets/ in the
// program's own folder (the build tree links it to the sources).
std::string installed_assets()
{
    std::filesystem::path base = ".";
    if (char* b = SDL_GetBasePath()) {
        base = b;
        SDL_free(b);
    }
    std::error_code ec;
    std::filesystem::path installed = base / ".." / "share" / "aula" / "assets";
    if (std::filesystem::is_directory(installed, ec))
        return installed.lexically_normal().string();
    return (base / "assets").lexically_normal().string();
}

std::string assets_dir(const Args& a) { return a.assets.empty() ? installed_assets() : a.assets; }

// The content tool, headless: runs until it has written everything or
// refused the file, echoing the debug log on stdout.
int run_tool_headless(platform::Options& opt)
{
    if (!platform::init_headless_sdl())
        return 1;
    int status = 1;
    {
        platform::Backends backends(opt);
        // The tool's lines go to stdout once: its own log does not echo them on stderr.
        auto tool_log = platform::make_log(opt.data_dir + "/aula.log", false);
        engine::Services services = backends.services();
        services.log = tool_log.get();
        engine::Engine engine(services, installed_assets());
        platform::Headless host(engine, opt.width, opt.height);
        engine::Log* log = tool_log.get();
        std::string error;
        if (!host.open_screen("GravarBD", &error)) {
            std::fprintf(stderr, "aula: the tool screen does not load: %s\n", error.c_str());
        } else {
            size_t printed = 0;
            bool done = false;
            host.frame();   // the screen is shown at the end of a frame
            while (!done) {
                host.frame();
                const auto& lines = log->lines();
                for (; printed < lines.size(); ++printed) {
                    std::cout << lines[printed] << '\n';
                    if (lines[printed] == "GRAVOU TUDO") {
                        status = 0;
                        done = true;
                    } else if (lines[printed].starts_with("ERROR: ")) {
                        done = true;
                    }
                }
                if (!done && engine.tasks().task_count() == 0) {
                    std::fprintf(stderr, "aula: the tool stopped without finishing\n");
                    done = true;
                }
            }
            std::cout.flush();
        }
    }
    SDL_Quit();
    return status;
}

// The script's stream: a file, or standard input for "-". Empty on success.
std::string open_script(const Args& a, std::ifstream& file, std::istream** in)
{
    *in = &std::cin;
    if (a.script == "-")
        return {};
    file.open(a.script);
    if (!file)
        return "cannot read the script " + a.script;
    *in = &file;
    return {};
}

// Opens the first screen on `host` and runs the script there; the
// preferences are flushed either way.
int run_script_on(engine::Engine& engine, engine::ScriptHost& host, std::istream& in)
{
    int status = 1;
    std::string error;
    if (!host.open_screen(app::k_first_screen, &error)) {
        std::fprintf(stderr, "aula: the first screen does not load: %s\n", error.c_str());
    } else {
        host.frame();   // the first screen is shown at the end of a frame
        status = engine::run_script(engine, host, in, std::cout);
    }
    if (auto* prefs = engine.services().prefs)
        prefs->flush();
    return status;
}

std::unique_ptr<platform::Window> open_window(const platform::Options& opt)
{
    platform::WindowOptions wo;
    wo.width = opt.width;
    wo.height = opt.height;
    return platform::Window::open(wo);
}

int run_headless(const Args& a, platform::Options& opt)
{
    if (a.script.empty())
        return usage("--headless needs --script FILE (or - for standard input)");
    std::ifstream file;
    std::istream* in = nullptr;
    if (auto err = open_script(a, file, &in); !err.empty())
        return usage(err);
    if (!platform::init_headless_sdl())
        return 1;
    int status = 1;
    {
        platform::Backends backends(opt);
        engine::Engine engine(backends.services(), assets_dir(a));
        platform::Headless host(engine, opt.width, opt.height, a.real_time);
        status = run_script_on(engine, host, *in);
    }
    SDL_Quit();
    return status;
}

// A script in a real window: frames are the window loop's wake-ups on the
// real clock, so the run takes the app's real time.
int run_script_windowed(const Args& a, platform::Options& opt)
{
    std::ifstream file;
    std::istream* in = nullptr;
    if (auto err = open_script(a, file, &in); !err.empty())
        return usage(err);
    auto window = open_window(opt);
    if (!window)
        return 1;
    int status = 1;
    {
        platform::Backends backends(opt);
        engine::Engine engine(backends.services(), assets_dir(a));
        platform::WindowHost host(engine, *window);
        status = run_script_on(engine, host, *in);
    }
    window.reset();
    SDL_Quit();
    return status;
}

int run_windowed(platform::Options& opt, const char* first_screen = app::k_first_screen)
{
    auto window = open_window(opt);
    if (!window)
        return 1;
    int status = 1;
    {
        platform::Backends backends(opt);
        engine::Engine engine(backends.services(), installed_assets());
        engine.set_renderer(&window->renderer());
        std::string error;
        if (!engine.screens().open(first_screen, &error))
            std::fprintf(stderr, "aula: the first screen does not load: %s\n", error.c_str());
        else
            status = platform::run_window(engine, *window);
        engine.set_renderer(nullptr);
    }
    window.reset();
    SDL_Quit();
    return status;
}

int run_tool(const Args& a, platform::Options& opt)
{
    if (a.tool != "gravarbd") {
        std::fprintf(stderr, "aula: unknown tool \"%s\" (known: gravarbd)\n", a.tool.c_str());
        return 2;
    }
    return opt.headless ? run_tool_headless(opt) : run_windowed(opt, "GravarBD");
}

}   // namespace

// An exception nothing caught ends the program with its message.
int main(int argc, char** argv)   // NOLINT(bugprone-exception-escape)
{
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(k_usage, stdout);
            return 0;
        }
    Args a;
    if (auto err = parse_args(argc, argv, a); !err.empty())
        return usage(err);
    app::Settings& s = app::settings();
    if (!a.config.empty())
        if (auto err = load_settings(a.config, s); !err.empty()) {
            std::fprintf(stderr, "aula: %s\n", err.c_str());
            return 2;
        }
    if (auto err = check_addresses(s); !err.empty()) {
        std::fprintf(stderr, "aula: %s%s\n", a.config.empty() ? "" : (a.config + ": ").c_str(), err.c_str());
        return 2;
    }
    bool headless = a.headless || (!a.script.empty() && !a.window);
    platform::Options opt;
    opt.headless = headless;
    opt.data_dir = a.data.empty() ? platform::default_data_dir() : a.data;
    opt.ca_file = s.ca_file;
    if (a.size) {
        opt.width = a.size->first;
        opt.height = a.size->second;
    } else if (!headless) {
        opt.width = 405;
        opt.height = 720;
    }
    // Also for scripted runs that open the tool screen themselves.
    app::GravarBD::ArquivoConteudo = a.content.empty() ? app::GravarBD::ArquivoPadrao(opt.data_dir) : a.content;
    if (!a.tool.empty())
        return run_tool(a, opt);
    if (a.window)
        return run_script_windowed(a, opt);
    return headless ? run_headless(a, opt) : run_windowed(opt);
}
