// The app's device backends: network, sound, camera and QR come from a
// module next to the executable, loaded on a thread of its own while the
// first screen is drawn. Their libraries (and theirs: some sixty) would
// otherwise be mapped and linked before main() starts. Each stand-in waits
// for the module on first use; without the module the app still runs, with
// every request failing at network level, no sound and no camera.
//
// Sections: the module · stand-ins for a missing module · stand-ins while
// it loads · the factories
#include "platform/Platform.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>

namespace platform {

namespace {

// ---------------------------------------------------------------- the module
using MakeAll = void (*)(const Options*, DeviceBackends*);
using MakeHttp = engine::Http* (*)(const std::string*);

struct Module {
    MakeAll make_all { nullptr };
    MakeHttp make_http { nullptr };
};

std::string module_path()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::path(".") : exe.parent_path()) / AULA_DEVICES_MODULE).string();
}

// Opened once, from whichever thread asks first; never closed, as the
// backends' code lives there until the process ends.
const Module& module()
{
    static const Module m = [] {
        Module out;
        std::string path = module_path();
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (h) {
            out.make_all = reinterpret_cast<MakeAll>(dlsym(h, "aula_devices_make"));
            out.make_http = reinterpret_cast<MakeHttp>(dlsym(h, "aula_devices_http"));
        }
        if (!out.make_all || !out.make_http) {
            const char* why = dlerror();
            std::fprintf(stderr, "aula: no network, sound or camera: cannot load %s (%s)\n", path.c_str(), why ? why : "entry points missing");
            out = {};
        }
        return out;
    }();
    return m;
}

// ---------------------------------------------------------------- stand-ins for a missing module
class NoHttp : public engine::Http {
public:
    RequestId get(const std::string&, Done done) override
    {
        m_failed.push_back({ ++m_next, std::move(done) });
        return m_next;
    }
    void cancel(RequestId id) override
    {
        std::erase_if(m_failed, [&](const auto& f) { return f.first == id; });
    }
    void poll() override
    {
        auto failed = std::move(m_failed);
        m_failed.clear();
        for (auto& [id, done] : failed) {
            engine::HttpReply r;
            r.network_error = true;
            r.error = "the network module is missing";
            done(std::move(r));
        }
    }
    void wait(double) override { }
    size_t pending() const override { return m_failed.size(); }
    void set_offline(bool o) override { m_offline = o; }
    bool offline() const override { return m_offline; }

private:
    std::deque<std::pair<RequestId, Done>> m_failed;
    RequestId m_next { 0 };
    bool m_offline { false };
};

class NoAudio : public engine::Audio {
public:
    std::shared_ptr<engine::AudioClip> decode(std::string_view) override { return nullptr; }
    Voice play(const std::shared_ptr<engine::AudioClip>&) override { return 0; }
    void stop(Voice) override { }
    bool playing(Voice) const override { return false; }
    bool has_device() const override { return false; }
};

class NoCamera : public engine::Camera {
public:
    bool start() override { return false; }
    void stop() override { }
    bool running() const override { return false; }
    std::optional<engine::Frame> latest() override { return std::nullopt; }
    void show_file(const std::string&) override { }
};

class NoQr : public engine::QrDecoder {
public:
    std::optional<engine::QrResult> decode(const engine::Frame&) override { return std::nullopt; }
};

DeviceBackends load_devices(const Options& o)
{
    DeviceBackends d;
    if (const Module& m = module(); m.make_all)
        m.make_all(&o, &d);
    if (!d.http)
        d.http = std::make_unique<NoHttp>();
    if (!d.audio)
        d.audio = std::make_unique<NoAudio>();
    if (!d.camera)
        d.camera = std::make_unique<NoCamera>();
    if (!d.qr)
        d.qr = std::make_unique<NoQr>();
    return d;
}

// ---------------------------------------------------------------- stand-ins while it loads
// The backends being made on their thread; the first stand-in to need them
// waits for them, once.
class Loading {
public:
    explicit Loading(const Options& o)
        : m_pending(std::async(std::launch::async, load_devices, o))
    {
    }

    DeviceBackends& get()
    {
        std::call_once(m_once, [&] {
            m_ready = m_pending.get();
            m_used = true;
        });
        return m_ready;
    }
    // True once a stand-in has needed the backends.
    bool used() const { return m_used; }

private:
    std::future<DeviceBackends> m_pending;
    std::once_flag m_once;
    DeviceBackends m_ready;
    std::atomic<bool> m_used { false };
};

class LateHttp : public engine::Http {
public:
    explicit LateHttp(std::shared_ptr<Loading> l)
        : m_l(std::move(l))
    {
    }
    RequestId get(const std::string& url, Done done) override { return real().get(url, std::move(done)); }
    void cancel(RequestId id) override { real().cancel(id); }
    // Frames poll every time: before the first request nothing is in flight.
    void poll() override
    {
        if (m_l->used())
            real().poll();
    }
    void wait(double seconds) override
    {
        if (m_l->used())
            real().wait(seconds);
    }
    size_t pending() const override { return m_l->used() ? m_l->get().http->pending() : 0; }
    void set_offline(bool o) override { real().set_offline(o); }
    bool offline() const override { return m_l->get().http->offline(); }

private:
    engine::Http& real() { return *m_l->get().http; }
    std::shared_ptr<Loading> m_l;
};

class LateAudio : public engine::Audio {
public:
    explicit LateAudio(std::shared_ptr<Loading> l)
        : m_l(std::move(l))
    {
    }
    std::shared_ptr<engine::AudioClip> decode(std::string_view bytes) override { return real().decode(bytes); }
    Voice play(const std::shared_ptr<engine::AudioClip>& c) override { return real().play(c); }
    void stop(Voice v) override { real().stop(v); }
    bool playing(Voice v) const override { return m_l->get().audio->playing(v); }
    bool has_device() const override { return m_l->get().audio->has_device(); }

private:
    engine::Audio& real() { return *m_l->get().audio; }
    std::shared_ptr<Loading> m_l;
};

class LateCamera : public engine::Camera {
public:
    explicit LateCamera(std::shared_ptr<Loading> l)
        : m_l(std::move(l))
    {
    }
    bool start() override { return real().start(); }
    void stop() override { real().stop(); }
    bool running() const override { return m_l->get().camera->running(); }
    std::optional<engine::Frame> latest() override { return real().latest(); }
    void show_file(const std::string& path) override { real().show_file(path); }

private:
    engine::Camera& real() { return *m_l->get().camera; }
    std::shared_ptr<Loading> m_l;
};

class LateQr : public engine::QrDecoder {
public:
    explicit LateQr(std::shared_ptr<Loading> l)
        : m_l(std::move(l))
    {
    }
    std::optional<engine::QrResult> decode(const engine::Frame& f) override { return m_l->get().qr->decode(f); }
    bool decodes_elsewhere() const override { return m_l->get().qr->decodes_elsewhere(); }

private:
    std::shared_ptr<Loading> m_l;
};

}   // namespace

// ---------------------------------------------------------------- the factories
DeviceBackends make_device_backends(const Options& o)
{
    auto loading = std::make_shared<Loading>(o);
    DeviceBackends d;
    d.http = std::make_unique<LateHttp>(loading);
    d.audio = std::make_unique<LateAudio>(loading);
    d.camera = std::make_unique<LateCamera>(loading);
    d.qr = std::make_unique<LateQr>(loading);
    return d;
}

std::unique_ptr<engine::Http> make_device_http(const std::string& ca_file)
{
    if (const Module& m = module(); m.make_http)
        return std::unique_ptr<engine::Http>(m.make_http(&ca_file));
    return std::make_unique<NoHttp>();
}

}   // namespace platform
