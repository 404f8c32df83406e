// Platform services, one small interface each; main picks the backends.
//
// Sections: Http · Prefs · Image/Images · AudioClip/Audio · Device · Log ·
// Random · Camera/QrDecoder · Services
#pragma once

#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// ---------------------------------------------------------------- Http
struct HttpReply {
    bool network_error { false };   // no HTTP answer at all (refused, offline, TLS, time-out)
    long status { 0 };              // HTTP status when there was an answer
    std::string body;
    std::string error;   // readable reason when network_error
    bool ok() const { return !network_error && status >= 200 && status < 300; }
};

class Http {
public:
    using RequestId = uint64_t;
    using Done = std::function<void(HttpReply)>;
    virtual ~Http() = default;
    // Starts a GET. `done` runs on the main thread, inside poll(), unless the
    // request was cancelled first.
    virtual RequestId get(const std::string& url, Done done) = 0;
    virtual void cancel(RequestId) = 0;
    // Hands finished replies to their callbacks. Called once per frame.
    virtual void poll() = 0;
    // Blocks up to `seconds` until a reply is ready to be polled (headless runs
    // keep the virtual clock from running ahead of the network).
    virtual void wait(double seconds) = 0;
    virtual size_t pending() const = 0;
    // Offline: every request fails at network level.
    virtual void set_offline(bool) = 0;
    virtual bool offline() const = 0;
};

// ---------------------------------------------------------------- Prefs
class Prefs {
public:
    virtual ~Prefs() = default;
    virtual std::optional<std::string> get(const std::string& key) const = 0;
    virtual void set(const std::string& key, std::string value) = 0;
    virtual void remove(const std::string& key) = 0;
    // One durable commit of everything set since the last flush.
    virtual bool flush() = 0;
};

// ---------------------------------------------------------------- Images
// A picture. `width` x `height` is its own size, which layouts and fitting
// go by; its pixels may be held smaller, at the size it is drawn at. A
// picture decoded from bytes can make its pixels again at any size (`remake`),
// so a renderer drops them once its texture (kept in `backend`) holds them:
// the picture is kept once. A picture built from pixels keeps them.
struct Image {
    int width { 0 };
    int height { 0 };
    // RGBA, row after row, at pixels_width() x pixels_height().
    std::vector<uint8_t> rgba;
    int rgba_width { 0 };   // 0: the own size
    int rgba_height { 0 };
    std::shared_ptr<void> backend;
    // Decodes the pixels again at w x h into the picture; false when the
    // bytes no longer decode. Empty for a picture built from pixels.
    std::function<bool(Image&, int w, int h)> remake;

    int pixels_width() const { return rgba_width > 0 ? rgba_width : width; }
    int pixels_height() const { return rgba_height > 0 ? rgba_height : height; }
    bool has_pixels() const
    {
        return pixels_width() > 0 && pixels_height() > 0 && rgba.size() >= size_t(pixels_width()) * size_t(pixels_height()) * 4;
    }
    // Pixels at w x h (within the own size), made again when held at another
    // size or not at all; a picture that cannot be made again answers with
    // the pixels it has.
    bool make_pixels(int w, int h)
    {
        w = w < 1 ? 1 : w > width ? width
                                  : w;
        h = h < 1 ? 1 : h > height ? height
                                   : h;
        if (has_pixels() && (!remake || (pixels_width() == w && pixels_height() == h)))
            return true;
        return remake && remake(*this, w, h) && has_pixels();
    }
    // Drops the pixels, where they can be made again.
    void release_pixels()
    {
        if (!remake)
            return;
        std::vector<uint8_t>().swap(rgba);
        rgba_width = rgba_height = 0;
    }
};

class Images {
public:
    virtual ~Images() = default;
    // PNG or JPEG bytes; none when the bytes are not a picture.
    virtual std::shared_ptr<Image> decode(std::string_view bytes) = 0;
};

// ---------------------------------------------------------------- Audio
struct AudioClip {
    double length { 0 };   // seconds
    std::string name;
    std::shared_ptr<void> backend;
};

class Audio {
public:
    using Voice = uint64_t;
    virtual ~Audio() = default;
    // MPEG audio bytes; none when the bytes are not audio.
    virtual std::shared_ptr<AudioClip> decode(std::string_view bytes) = 0;
    // Plays the clip once; a voice id to stop or query it.
    virtual Voice play(const std::shared_ptr<AudioClip>&) = 0;
    virtual void stop(Voice) = 0;
    virtual bool playing(Voice) const = 0;
    // False when no sound device could be opened: clips still decode and
    // last their length, but nothing is heard.
    virtual bool has_device() const { return true; }
};

// ---------------------------------------------------------------- Device
enum class Orientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
};

class Device {
public:
    virtual ~Device() = default;
    virtual void vibrate() = 0;
    virtual void open_url(const std::string& url) = 0;
    virtual bool has_camera_permission() const = 0;
    virtual void request_camera_permission() = 0;
    virtual Vec2 screen_size() const = 0;   // pixels
    virtual float screen_dpi() const = 0;
    virtual Orientation orientation() const = 0;
    virtual std::string local_time_hms() const = 0;   // "HH:mm:ss"
};

// The wall clock's time of day in the device's zone, "HH:mm:ss": what the
// devices report, and the answer when there is no device.
std::string local_clock_hms();

// ---------------------------------------------------------------- Log
class Log {
public:
    virtual ~Log() = default;
    virtual void write(const std::string& line) = 0;
    virtual const std::vector<std::string>& lines() const = 0;
};

// ---------------------------------------------------------------- Random
class Random {
public:
    virtual ~Random() = default;
    // A whole number from [low, high); low when the range is empty.
    virtual int range(int low, int high) = 0;
};

// ---------------------------------------------------------------- Camera
struct Frame {
    int width { 0 };
    int height { 0 };
    std::vector<uint8_t> gray;   // one byte per pixel
    uint64_t serial { 0 };       // grows with every new frame
};

class Camera {
public:
    virtual ~Camera() = default;
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
    // The newest frame, if any arrived since start.
    virtual std::optional<Frame> latest() = 0;
    // Scripted runs and tests: the camera now shows this picture.
    virtual void show_file(const std::string& path) = 0;
};

struct QrResult {
    std::string format;   // "QR_CODE"
    std::string text;
};

class QrDecoder {
public:
    virtual ~QrDecoder() = default;
    // Decodes QR codes only; none when the frame holds no readable code.
    virtual std::optional<QrResult> decode(const Frame&) = 0;
    // True when decode() only hands the frame on and returns at once (the
    // browser decodes elsewhere): callers then need no thread of their own.
    virtual bool decodes_elsewhere() const { return false; }
};

// ---------------------------------------------------------------- Services
struct Services {
    Http* http { nullptr };
    Prefs* prefs { nullptr };
    Images* images { nullptr };
    Audio* audio { nullptr };
    Device* device { nullptr };
    Log* log { nullptr };
    Random* random { nullptr };
    Camera* camera { nullptr };
    QrDecoder* qr { nullptr };
};

}   // namespace engine
