// Real and headless backends of the engine's services, and the two ways the
// app runs: in a window, or headless under a script.
#pragma once

#include "engine/Engine.h"
#include "engine/Services.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct Options {
    bool headless { false };
    std::string data_dir;   // folder of the preference store and the debug log file
    std::string ca_file;    // CA bundle for TLS; empty = the system's
    int width { 720 };      // window / offscreen size in pixels
    int height { 1280 };
};

// The backends an app owns, in the order they go down; `services()` lends
// them to the engine.
struct OwnedBackends {
    std::unique_ptr<engine::Log> log;
    std::unique_ptr<engine::Http> http;
    std::unique_ptr<engine::Prefs> prefs;
    std::unique_ptr<engine::Images> images;
    std::unique_ptr<engine::Audio> audio;
    std::unique_ptr<engine::Device> device;
    std::unique_ptr<engine::Random> random;
    std::unique_ptr<engine::Camera> camera;
    std::unique_ptr<engine::QrDecoder> qr;

    engine::Services services() const
    {
        engine::Services s;
        s.http = http.get();
        s.prefs = prefs.get();
        s.images = images.get();
        s.audio = audio.get();
        s.device = device.get();
        s.log = log.get();
        s.random = random.get();
        s.camera = camera.get();
        s.qr = qr.get();
        return s;
    }
};

// Owns every backend; `services()` hands them to the engine.
class Backends {
public:
    explicit Backends(const Options&);
    ~Backends();
    engine::Services services();
    void set_ca_file(const std::string& path);

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

// Individual backends (tests build what they need).
// What one transfer may take. Settable so that tests can keep them short.
struct HttpLimits {
    size_t max_body { 32u << 20 };   // any reply: beyond it, a network error
    long connect_timeout_s { 10 };
    // No byte for this long and the request fails. There is no limit on the
    // whole transfer: a slow link that still moves finishes.
    long stall_timeout_s { 30 };
};
std::unique_ptr<engine::Http> make_curl_http(const std::string& ca_file, HttpLimits limits = {});
std::unique_ptr<engine::Prefs> make_sqlite_prefs(const std::string& db_path);
std::unique_ptr<engine::Log> make_log(const std::string& file_path, bool echo_stderr);
std::unique_ptr<engine::Random> make_random();
std::unique_ptr<engine::Device> make_desktop_device(engine::Log* log);
std::unique_ptr<engine::Images> make_sdl_images();
// A PNG or JPEG that makes its pixels when asked, at the size asked (the
// decoder behind make_sdl_images); none when the bytes are not a picture.
std::shared_ptr<engine::Image> decode_picture(std::string_view bytes);
std::unique_ptr<engine::Audio> make_sdl_audio(bool dummy_driver);
std::unique_ptr<engine::Camera> make_camera();
std::unique_ptr<engine::QrDecoder> make_zxing_decoder();

// The backends whose libraries are many and large (network, sound, camera,
// QR) and which the first frame does not need. Tests and benchmarks link
// them in and get them at once; the app loads them from a module of their
// own in the background, behind stand-ins that wait for it on first use.
struct DeviceBackends {
    std::unique_ptr<engine::Http> http;
    std::unique_ptr<engine::Audio> audio;
    std::unique_ptr<engine::Camera> camera;
    std::unique_ptr<engine::QrDecoder> qr;
};
DeviceBackends make_device_backends(const Options&);
std::unique_ptr<engine::Http> make_device_http(const std::string& ca_file);

// The user's data folder for Aula ($XDG_DATA_HOME/aula or ~/.local/share/aula).
std::string default_data_dir();

}   // namespace platform
