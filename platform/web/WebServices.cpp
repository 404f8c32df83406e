// The browser's backends of the engine services: HTTP through emscripten's
// fetch, preferences in IndexedDB, the device, the camera and QR decoding
// through the page (platform/web/aula.js and web/aula-page.js).
//
// Sections: Http · Prefs · Device · Camera · QrDecoder
#include "platform/web/Web.h"

#include <emscripten.h>
#include <emscripten/fetch.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <deque>
#include <map>
#include <set>

extern "C" {
// Connects the engine's service interfaces to functions of the page and to emscripten's fetch.
// HTTP replies are queued by the fetch callback and handed out in poll(); preferences are read
// once into a map and sent back as a JSON list of changes; the camera copies grey frames out of
// the page, and the QR decoder passes such frames back to it. Text the page returns as char* is
// owned by the caller here and released with std::free.
char* aula_prefs_snapshot();
int aula_prefs_commit(const char* json);
void aula_vibrate(int ms);
void aula_open_url(const char* url);
int aula_screen_width();
int aula_screen_height();
double aula_pixel_ratio();
int aula_camera_start();
void aula_camera_stop();
uint32_t aula_camera_frame(uint8_t* out, int cap, int* w, int* h, uint32_t since);
char* aula_qr_decode(const uint8_t* gray, int w, int h);
}

namespace platform {
namespace {

// ---------------------------------------------------------------- Http
// A command reply or a media file larger than this is refused as a network
// failure: the app never holds more than that for one request.
constexpr uint64_t k_max_reply = 32u << 20;

// A request sits in m_pending while its fetch runs, moves to m_ready when finished() sees the
// outcome, and leaves in poll(), which calls its Done. A request refused at once goes straight to
// m_ready, so Done does not run inside get() and the caller has the id first.
class WebHttp final : public engine::Http {
public:
    ~WebHttp() override
    {
        for (auto& [id, p] : m_pending)
            emscripten_fetch_close(p.fetch);
    }

    RequestId get(const std::string& url, Done done) override
    {
        RequestId id = ++m_next;
        if (m_offline || !(url.starts_with("https://") || url.starts_with("/"))) {
            engine::HttpReply r;
            r.network_error = true;
            r.error = m_offline ? "offline" : "only https is allowed";
            m_ready.push_back({ id, std::move(done), std::move(r) });
            return id;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        // Without this flag the body would not be kept, and finished() would have no data to copy.
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.onsuccess = &WebHttp::finished;
        // An HTTP error such as 404 arrives through onerror as well, so both outcomes share one
        // function that sorts them by status.
        attr.onerror = &WebHttp::finished;
        attr.userData = this;
        // The reply's id travels in the fetch's own id map below.
        emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str());
        // The two maps mirror each other: cancel() goes from id to fetch, finished() from fetch to
        // id. Add and remove entries in both together.
        m_pending[id] = { f, std::move(done) };
        m_by_fetch[f] = id;
        return id;
    }

    void cancel(RequestId id) override
    {
        if (auto it = m_pending.find(id); it != m_pending.end()) {
            // This entry goes before the close: should closing raise the error callback,
            // finished() then finds no id and queues nothing.
            m_by_fetch.erase(it->second.fetch);
            emscripten_fetch_close(it->second.fetch);
            m_pending.erase(it);
        }
        // A finished reply only loses its Done; the entry stays in the queue, and poll() drops it.
        for (auto& r : m_ready)
            if (r.id == id)
                r.done = nullptr;
    }

    void poll() override
    {
        // Callbacks may start new requests: take what is ready now.
        std::deque<Ready> now;
        // A Done that calls get() with a refused address adds to m_ready at once. That reply lands
        // in the emptied queue and waits for the next poll(), instead of growing the one being
        // walked.
        now.swap(m_ready);
        for (auto& r : now)
            if (r.done)
                r.done(std::move(r.reply));
    }

    void wait(double) override { }   // the browser's event loop delivers replies
    size_t pending() const override { return m_pending.size() + m_ready.size(); }
    // Checked only in get(): requests already in flight carry on.
    void set_offline(bool off) override { m_offline = off; }
    bool offline() const override { return m_offline; }

private:
    struct Pending {
        emscripten_fetch_t* fetch { nullptr };
        Done done;
    };
    struct Ready {
        RequestId id;
        Done done;
        engine::HttpReply reply;
    };

    static void finished(emscripten_fetch_t* f)
    {
        auto* self = static_cast<WebHttp*>(f->userData);
        auto bf = self->m_by_fetch.find(f);
        if (bf == self->m_by_fetch.end()) {
            emscripten_fetch_close(f);
            return;
        }
        RequestId id = bf->second;
        self->m_by_fetch.erase(bf);
        auto it = self->m_pending.find(id);
        engine::HttpReply r;
        // Status 0 means that no HTTP answer came. Any other status goes to the caller with its
        // body, so a 404 is a reply and not a network error.
        if (f->status == 0) {
            r.network_error = true;
            r.error = "no answer";
        } else if (f->numBytes > k_max_reply) {
            // The limit is 32 << 20 = 33,554,432 bytes; a body of exactly that size still passes.
            r.network_error = true;
            r.error = "reply too large";
        } else {
            r.status = f->status;
            r.body.assign(f->data, size_t(f->numBytes));
        }
        // Frees f and its data, so status and body have to be copied out before this.
        emscripten_fetch_close(f);
        if (it != self->m_pending.end()) {
            self->m_ready.push_back({ id, std::move(it->second.done), std::move(r) });
            self->m_pending.erase(it);
        }
    }

    RequestId m_next { 0 };
    bool m_offline { false };
    std::map<RequestId, Pending> m_pending;
    std::map<emscripten_fetch_t*, RequestId> m_by_fetch;
    std::deque<Ready> m_ready;
};

// ---------------------------------------------------------------- Prefs
// The page read every stored pair before the app started; a flush is one
// IndexedDB transaction of everything changed since the last one.
class IndexedDbPrefs final : public engine::Prefs {
public:
    IndexedDbPrefs()
    {
        char* snap = aula_prefs_snapshot();
        // With exceptions turned off, malformed text gives a discarded value that is no object,
        // and the store starts empty.
        auto j = nlohmann::json::parse(snap ? snap : "{}", nullptr, false);
        std::free(snap);
        if (j.is_object())
            for (auto& [k, v] : j.items())
                if (v.is_string())
                    m_values[k] = v.get<std::string>();
    }

    std::optional<std::string> get(const std::string& key) const override
    {
        auto it = m_values.find(key);
        if (it == m_values.end())
            return std::nullopt;
        return it->second;
    }

    void set(const std::string& key, std::string value) override
    {
        m_values[key] = std::move(value);
        // Only the key is noted. flush() looks the value up, so several set() calls on one key
        // send just the last value.
        m_changed.insert(key);
    }

    void remove(const std::string& key) override
    {
        m_values.erase(key);
        // A key in m_changed that is missing from m_values is how flush() recognises a removal.
        m_changed.insert(key);
    }

    bool flush() override
    {
        if (m_changed.empty())
            return true;
        // Both members are created up front, so an unused side is sent empty rather than left out.
        // After set("a", "1") and remove("b") the text holds "set":{"a":"1"} and "remove":["b"].
        nlohmann::json change = { { "set", nlohmann::json::object() }, { "remove", nlohmann::json::array() } };
        for (const auto& k : m_changed) {
            auto it = m_values.find(k);
            if (it == m_values.end())
                change["remove"].push_back(k);
            else
                change["set"][k] = it->second;
        }
        m_changed.clear();
        return aula_prefs_commit(change.dump().c_str()) != 0;
    }

private:
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_changed;
};

// ---------------------------------------------------------------- Device
class BrowserDevice final : public engine::Device {
public:
    void vibrate() override { aula_vibrate(200); }
    void open_url(const std::string& url) override { aula_open_url(url.c_str()); }
    // The browser asks for the camera itself when the reader starts it.
    bool has_camera_permission() const override { return true; }
    void request_camera_permission() override { }
    engine::Vec2 screen_size() const override { return { float(aula_screen_width()), float(aula_screen_height()) }; }
    // A pixel ratio of 1 counts as 160 dpi, so a ratio of 2 gives 320.
    float screen_dpi() const override { return float(160.0 * aula_pixel_ratio()); }
    engine::Orientation orientation() const override
    {
        // Width and height cannot tell which way the device was turned, so a wide screen is
        // reported as LandscapeLeft. A square one counts as portrait.
        return aula_screen_width() > aula_screen_height() ? engine::Orientation::LandscapeLeft : engine::Orientation::Portrait;
    }
    std::string local_time_hms() const override { return engine::local_clock_hms(); }
};

// ---------------------------------------------------------------- Camera
// getUserMedia's video, read as grey frames by the page.
class BrowserCamera final : public engine::Camera {
public:
    explicit BrowserCamera(engine::Images* images)
        : m_images(images)
    {
    }

    bool start() override
    {
        // A picture set by show_file() takes the camera's place, and the page's camera is then not
        // started.
        m_running = m_file.has_value() || aula_camera_start() != 0;
        return m_running;
    }
    void stop() override
    {
        m_running = false;
        aula_camera_stop();
    }
    bool running() const override { return m_running; }

    std::optional<engine::Frame> latest() override
    {
        if (!m_running)
            return std::nullopt;
        // The still picture is returned on each call with the same serial, whereas a camera frame
        // is handed out once.
        if (m_file)
            return m_file;
        // Room for 1920 x 1080 = 2,073,600 grey bytes, allocated on the first call and reused. The
        // page is told this capacity, and the copy below relies on w * h staying within it.
        m_buffer.resize(size_t(1920) * 1080);
        int w = 0, h = 0;
        uint32_t serial = aula_camera_frame(m_buffer.data(), int(m_buffer.size()), &w, &h, m_serial);
        // Zero, or the serial passed in, means there is no newer frame.
        if (serial == 0 || serial == m_serial)
            return std::nullopt;
        m_serial = serial;
        engine::Frame f;
        f.width = w;
        f.height = h;
        f.gray.assign(m_buffer.begin(), m_buffer.begin() + size_t(w) * size_t(h));
        f.serial = serial;
        return f;
    }

    void show_file(const std::string& path) override
    {
        // The old picture goes first, so after a failed load latest() turns to the page's camera.
        m_file.reset();
        FILE* in = std::fopen(path.c_str(), "rb");
        if (!in || !m_images)
            return;
        std::string bytes;
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
            bytes.append(buf, n);
        std::fclose(in);
        auto img = m_images->decode(bytes);
        if (!img || !img->make_pixels(img->width, img->height))
            return;
        engine::Frame f;
        f.width = img->width;
        f.height = img->height;
        f.gray.resize(size_t(img->width) * size_t(img->height));
        for (size_t i = 0; i < f.gray.size(); ++i) {
            const uint8_t* p = &img->rgba[i * 4];
            // The weights add up to 77 + 150 + 29 = 256, so the shift by 8 keeps the result within
            // 0 to 255: white stays 255, pure green gives 38250 >> 8 = 149. Alpha is ignored.
            f.gray[i] = uint8_t((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
        }
        f.serial = ++m_serial;
        m_file = std::move(f);
    }

private:
    engine::Images* m_images;
    bool m_running { false };
    uint32_t m_serial { 0 };
    std::vector<uint8_t> m_buffer;
    std::optional<engine::Frame> m_file;
};

// ---------------------------------------------------------------- QrDecoder
// The page decodes off the main path; a code read shows up in a later call.
class BrowserQr final : public engine::QrDecoder {
public:
    std::optional<engine::QrResult> decode(const engine::Frame& f) override
    {
        char* text = aula_qr_decode(f.gray.data(), f.width, f.height);
        if (!text)
            return std::nullopt;
        engine::QrResult r { "QR_CODE", text };
        std::free(text);
        return r;
    }
    bool decodes_elsewhere() const override { return true; }
};

}   // namespace

std::unique_ptr<engine::Http> make_fetch_http() { return std::make_unique<WebHttp>(); }
std::unique_ptr<engine::Prefs> make_indexeddb_prefs() { return std::make_unique<IndexedDbPrefs>(); }
std::unique_ptr<engine::Device> make_browser_device() { return std::make_unique<BrowserDevice>(); }
// The camera keeps the bare pointer for show_file(), so images has to outlive it.
std::unique_ptr<engine::Camera> make_browser_camera(engine::Images* images) { return std::make_unique<BrowserCamera>(images); }
std::unique_ptr<engine::QrDecoder> make_browser_qr() { return std::make_unique<BrowserQr>(); }

}   // namespace platform
