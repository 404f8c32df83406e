// The camera: a V4L2 device when there is one (gray frames from YUYV or
// MJPEG), otherwise, and whenever show_file() is called, a picture file or a
// folder of pictures shown as frames.
#include "platform/Platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#ifdef AULA_HAVE_V4L2
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/select.h>
#endif

namespace platform {
namespace {

// Luma of an RGBA surface; transparent parts count as white paper.
std::optional<engine::Frame> gray_of(SDL_Surface* loaded)
{
    // Takes ownership of the surface and frees it; null is accepted, so a loader's result can be
    // passed straight in.
    if (!loaded)
        return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return std::nullopt;
    engine::Frame frame;
    frame.width = rgba->w;
    frame.height = rgba->h;
    frame.gray.resize(size_t(rgba->w) * size_t(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, which may be more than width * 4.
        auto row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            const uint8_t* p = row + x * 4;
            // The weights add up to 256, so after the shift white stays exactly 255.
            int luma = (p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8;
            // Blends over white by alpha: black at alpha 128 becomes 127, and alpha 0 gives 255
            // whatever the colour.
            frame.gray[size_t(y) * size_t(rgba->w) + size_t(x)] = uint8_t((luma * p[3] + 255 * (255 - p[3])) / 255);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return frame;
}

bool is_picture(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

#ifdef AULA_HAVE_V4L2
// Captures on its own thread; the newest frame waits under the lock.
class V4l2Source {
public:
    // The thread must be joined before its member is destroyed, or the program terminates.
    ~V4l2Source() { close(); }

    // Keeps the first of /dev/video0 to 9 that configure() accepts. Call it only while closed:
    // assigning to m_thread while it is still joinable terminates the program.
    bool open()
    {
        for (int i = 0; i < 10 && m_fd < 0; ++i) {
            std::string path = "/dev/video" + std::to_string(i);
            if (!std::filesystem::exists(path))
                continue;
            int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
            if (fd < 0)
                continue;
            if (configure(fd))
                m_fd = fd;
            else
                v4l2_close(fd);
        }
        if (m_fd < 0)
            return false;
        // close() leaves the flag set, so it is cleared before the new thread first reads it.
        m_stop = false;
        m_thread = std::thread([this] { capture(); });
        return true;
    }

    void close()
    {
        if (m_fd < 0)
            return;
        // The order matters: the thread uses m_fd until it is joined, so the descriptor is closed
        // only afterwards. The join may wait for a select timeout of up to 200 ms.
        m_stop = true;
        m_thread.join();
        v4l2_close(m_fd);
        m_fd = -1;
    }

    std::optional<engine::Frame> latest()
    {
        std::lock_guard lock(m_mutex);
        if (m_frame.serial == 0)
            return std::nullopt;
        return m_frame;
    }

private:
    bool configure(int fd)
    {
        v4l2_capability cap {};
        if (v4l2_ioctl(fd, VIDIOC_QUERYCAP, &cap) != 0)
            return false;
        // A driver may offer several nodes; device_caps describes this one, while capabilities
        // covers the whole device.
        uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE))
            return false;
        v4l2_format fmt {};
        fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        fmt.fmt.pix.width = 640;
        fmt.fmt.pix.height = 480;
        fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;   // libv4l2 converts when the camera lacks it
        fmt.fmt.pix.field = V4L2_FIELD_ANY;
        // The driver may change the requested size and format and writes back what it chose, so
        // the values below are read from fmt, not assumed to be 640 x 480.
        if (v4l2_ioctl(fd, VIDIOC_S_FMT, &fmt) != 0)
            return false;
        m_format = fmt.fmt.pix.pixelformat;
        if (m_format != V4L2_PIX_FMT_YUYV && m_format != V4L2_PIX_FMT_MJPEG)
            return false;
        m_width = int(fmt.fmt.pix.width);
        m_height = int(fmt.fmt.pix.height);
        // YUYV takes two bytes per pixel, so 640 x 480 needs at least 614400 bytes even if the
        // driver reports a smaller sizeimage.
        m_buffer.resize(std::max<size_t>(fmt.fmt.pix.sizeimage, size_t(m_width) * size_t(m_height) * 2));
        return m_width > 0 && m_height > 0;
    }

    void capture()
    {
        while (!m_stop) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(m_fd, &fds);
            // The timeout lets the loop notice m_stop when no frames arrive. select() may change
            // both the set and the timeout, so they are rebuilt on each pass.
            timeval timeout { 0, 200'000 };
            if (select(m_fd + 1, &fds, nullptr, nullptr, &timeout) <= 0)
                continue;
            ssize_t n = v4l2_read(m_fd, m_buffer.data(), m_buffer.size());
            // The descriptor is non-blocking, so a read with nothing ready also ends here and is
            // tried again.
            if (n <= 0)
                continue;
            std::optional<engine::Frame> frame;
            // A YUYV read shorter than a full picture is dropped, which keeps the loop below
            // inside the data just read.
            if (m_format == V4L2_PIX_FMT_YUYV && size_t(n) >= size_t(m_width) * size_t(m_height) * 2) {
                frame.emplace();
                frame->width = m_width;
                frame->height = m_height;
                frame->gray.resize(size_t(m_width) * size_t(m_height));
                // YUYV stores Y U Y V, so brightness is every second byte: pixel 3 comes from byte
                // 6.
                for (size_t i = 0; i < frame->gray.size(); ++i)
                    frame->gray[i] = m_buffer[i * 2];
            } else if (m_format == V4L2_PIX_FMT_MJPEG) {
                frame = gray_of(IMG_LoadJPG_RW(SDL_RWFromConstMem(m_buffer.data(), int(n))));
            }
            // After a failed decode the previous frame stays available.
            if (!frame)
                continue;
            // Conversion is finished before locking, so latest() waits only for the move. Serials
            // start at 1, leaving 0 to mean that nothing has been captured.
            std::lock_guard lock(m_mutex);
            frame->serial = m_frame.serial + 1;
            m_frame = std::move(*frame);
        }
    }

    int m_fd { -1 };
    uint32_t m_format { 0 };
    int m_width { 0 };
    int m_height { 0 };
    std::vector<uint8_t> m_buffer;
    // Atomic because close() sets it while the capture thread reads it.
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    std::mutex m_mutex;
    engine::Frame m_frame;
};
#endif

// Serves frames from either the device or a list of files. Files take precedence: once some are
// chosen, start() no longer tries the device.
class DesktopCamera final : public engine::Camera {
public:
    ~DesktopCamera() override { stop(); }

    // Calling it again while running only reports whether there is a source; it neither reopens
    // the device nor restarts the folder.
    bool start() override
    {
        if (m_running)
            return has_source();
        m_running = true;
        m_next = 0;
#ifdef AULA_HAVE_V4L2
        if (m_files.empty())
            m_device_open = m_device.open();
#endif
        // Running even without a source: a picture shown later is seen.
        return has_source();
    }

    // The chosen files and their decoded frames are kept, so a later start() shows them again.
    void stop() override
    {
        m_running = false;
#ifdef AULA_HAVE_V4L2
        m_device.close();
        m_device_open = false;
#endif
    }

    bool running() const override { return m_running; }

    std::optional<engine::Frame> latest() override
    {
        if (!m_running)
            return std::nullopt;
#ifdef AULA_HAVE_V4L2
        if (m_device_open)
            return m_device.latest();
#endif
        if (m_files.empty())
            return std::nullopt;
        // A single picture stays the same frame; a folder shows its next
        // picture at every call.
        size_t index = m_files.size() == 1 ? 0 : m_next++ % m_files.size();
        // A reference, so the decoded picture stays in its slot. If loading fails the slot remains
        // empty and the file is tried again when its turn comes.
        auto& cached = m_frames[index];
        if (!cached) {
            cached = gray_of(IMG_Load(m_files[index].c_str()));
            if (!cached)
                return std::nullopt;
        }
        // A new serial marks a new frame. Two pictures in a fresh folder come out as serials 1, 2,
        // 3 for the first, second and first again, while a single picture keeps the serial of its
        // first showing.
        if (m_files.size() > 1 || cached->serial == 0)
            cached->serial = ++m_serial;
        return cached;
    }

    // Works whether or not the camera is running; if it is, the next latest() already uses the new
    // files.
    void show_file(const std::string& path) override
    {
        // A scripted picture replaces the device.
#ifdef AULA_HAVE_V4L2
        m_device.close();
        m_device_open = false;
#endif
        m_files.clear();
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            for (auto& entry : std::filesystem::directory_iterator(path, ec))
                if (entry.is_regular_file(ec) && is_picture(entry.path()))
                    m_files.push_back(entry.path().string());
            // Directory iteration has no set order; sorting by path makes the sequence repeatable.
            std::sort(m_files.begin(), m_files.end());
        } else {
            // A path that is no directory is taken unchecked; if it cannot be loaded, latest()
            // returns nothing.
            m_files.push_back(path);
        }
        // One empty slot per file, index for index with m_files; this also drops pictures decoded
        // for the previous choice.
        m_frames.assign(m_files.size(), std::nullopt);
        m_next = 0;
    }

private:
    // True means a source is chosen, not that a frame is ready.
    bool has_source() const
    {
#ifdef AULA_HAVE_V4L2
        if (m_device_open)
            return true;
#endif
        return !m_files.empty();
    }

    bool m_running { false };
    std::vector<std::string> m_files;
    std::vector<std::optional<engine::Frame>> m_frames;   // decoded on first use
    size_t m_next { 0 };
    // Not reset by show_file() or start(), so a newly shown picture never repeats the serial of an
    // earlier one.
    uint64_t m_serial { 0 };
#ifdef AULA_HAVE_V4L2
    V4l2Source m_device;
    bool m_device_open { false };
#endif
};

}   // namespace

std::unique_ptr<engine::Camera> make_camera()
{
    return std::make_unique<DesktopCamera>();
}

}   // namespace platform
