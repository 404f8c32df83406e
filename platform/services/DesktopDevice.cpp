// Device services of a desktop: no vibration motor, no permission dialog, the
// browser through xdg-open.
#include "engine/Engine.h"
#include "platform/Platform.h"

#include <SDL.h>

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace platform {
namespace {

// The address as it may appear in the log: no query (it may carry a
// password) and no user part.
std::string loggable(const std::string& url)
{
    std::string out = url.substr(0, url.find_first_of("?#"));
    auto scheme = out.find("://");
    auto host = scheme == std::string::npos ? 0 : scheme + 3;
    auto at = out.find('@', host);
    if (at != std::string::npos && at < out.find('/', host))
        out.erase(host, at + 1 - host);
    return out;
}

bool is_web_address(const std::string& url)
{
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

class DesktopDevice final : public engine::Device {
public:
    explicit DesktopDevice(engine::Log* log)
        : m_log(log)
    {
    }

    void vibrate() override { write("Vibrate"); }

    void open_url(const std::string& url) override
    {
        // Only web addresses: anything else could be a local file or, with a
        // leading '-', an option of xdg-open.
        if (!is_web_address(url)) {
            write("Open URL refused: not a web address");
            return;
        }
        write("Open URL: " + loggable(url));
        char program[] = "xdg-open";
        std::string arg = url;
        char* argv[] = { program, arg.data(), nullptr };
        pid_t pid = 0;
        if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
            write("Open URL failed: xdg-open not found");
            return;
        }
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    }

    bool has_camera_permission() const override { return true; }
    void request_camera_permission() override { write("Camera permission: granted"); }

    engine::Vec2 screen_size() const override
    {
        // On a desktop the app's screen is its window (or the offscreen
        // surface of a headless run), not the monitor.
        if (auto* e = engine::Engine::current_or_null(); e && e->renderer())
            return e->viewport();
        SDL_DisplayMode mode;
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(0, &mode) == 0)
            return { float(mode.w), float(mode.h) };
        return { 720, 1280 };
    }

    float screen_dpi() const override
    {
        float dpi = 0;
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0)
            return dpi;
        return 160;
    }

    engine::Orientation orientation() const override { return engine::Orientation::Portrait; }

    std::string local_time_hms() const override { return engine::local_clock_hms(); }

private:
    void write(const std::string& line)
    {
        if (m_log)
            m_log->write(line);
    }

    engine::Log* m_log { nullptr };
};

}   // namespace

std::unique_ptr<engine::Device> make_desktop_device(engine::Log* log)
{
    return std::make_unique<DesktopDevice>(log);
}

}   // namespace platform
