#include "platform/Platform.h"

#include <cstdlib>

namespace platform {

struct Backends::Impl {
    Options options;
    std::unique_ptr<engine::Log> log;
    std::unique_ptr<engine::Http> http;
    std::unique_ptr<engine::Prefs> prefs;
    std::unique_ptr<engine::Images> images;
    std::unique_ptr<engine::Audio> audio;
    std::unique_ptr<engine::Device> device;
    std::unique_ptr<engine::Random> random;
    std::unique_ptr<engine::Camera> camera;
    std::unique_ptr<engine::QrDecoder> qr;
};

Backends::Backends(const Options& o)
    : m(std::make_unique<Impl>())
{
    m->options = o;
    if (m->options.data_dir.empty())
        m->options.data_dir = default_data_dir();
    const std::string& dir = m->options.data_dir;
    // The log first: the others may report through it.
    m->log = make_log(dir + "/aula.log", true);
    DeviceBackends devices = make_device_backends(m->options);
    m->http = std::move(devices.http);
    m->prefs = make_sqlite_prefs(dir + "/prefs.sqlite");
    m->images = make_sdl_images();
    m->audio = std::move(devices.audio);
    m->device = make_desktop_device(m->log.get());
    m->random = make_random();
    m->camera = std::move(devices.camera);
    m->qr = std::move(devices.qr);
}

Backends::~Backends()
{
    if (m && m->camera)
        m->camera->stop();
}

engine::Services Backends::services()
{
    engine::Services s;
    s.http = m->http.get();
    s.prefs = m->prefs.get();
    s.images = m->images.get();
    s.audio = m->audio.get();
    s.device = m->device.get();
    s.log = m->log.get();
    s.random = m->random.get();
    s.camera = m->camera.get();
    s.qr = m->qr.get();
    return s;
}

// Replaces the HTTP backend: call it before handing services() to an engine.
void Backends::set_ca_file(const std::string& path)
{
    m->options.ca_file = path;
    m->http = make_device_http(path);
}

std::string default_data_dir()
{
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/aula";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/aula";
    return ".aula";
}

}   // namespace platform
