/*
 * Builds one set of backends inside a private OwnedBackends and lends them to the engine as raw
 * pointers, so the Backends must outlive the engine that uses them. The constructor settles the
 * data folder first, because the log and the preference store are placed in it.
 */
#include "platform/Platform.h"

#include <cstdlib>

namespace platform {

struct Backends::Impl : OwnedBackends {
    Options options;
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
    // Stopped here while the other backends still exist; the members go down only after this body.
    if (m && m->camera)
        m->camera->stop();
}

engine::Services Backends::services()
{
    return m->services();
}

// Replaces the HTTP backend: call it before handing services() to an engine.
void Backends::set_ca_file(const std::string& path)
{
    m->options.ca_file = path;
    m->http = make_device_http(path);
}

std::string default_data_dir()
{
    // An empty variable counts as unset: with XDG_DATA_HOME="" and HOME=/home/u the result is
    // /home/u/.local/share/aula.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/aula";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/aula";
    return ".aula";
}

}   // namespace platform
