// QR pictures for the decoder's tests and benchmark: a code from qrencode,
// and the same code pasted small and turned into a larger photo-like frame.
#pragma once

#include "platform/Platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

extern char** environ;

namespace qrframes {

// Writes a PNG of `text` with `module_px` pixels per module; false when
// qrencode is missing or fails.
inline bool encode_png(const std::string& text, const std::string& path, int module_px = 4)
{
    std::string size = std::to_string(module_px);
    std::string a0 = "qrencode", a1 = "-o", a2 = path, a3 = "-s", a4 = size, a5 = text;
    char* argv[] = { a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr };
    pid_t pid = 0;
    if (posix_spawnp(&pid, "qrencode", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The picture as the camera's file source delivers it.
inline engine::Frame load_gray(const std::string& path)
{
    auto camera = platform::make_camera();
    camera->show_file(path);
    camera->start();
    return camera->latest().value_or(engine::Frame {});
}

// A frame of `width`×`height`: uneven light and sensor noise, and, when
// `code` is not empty, the code scaled to `code_px` pixels across, turned by
// `degrees` and printed with less than full contrast.
inline engine::Frame photo_like(const engine::Frame& code, int width, int height, int code_px, double degrees, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 9);
    engine::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.gray.resize(size_t(width) * size_t(height));
    double turn = degrees * M_PI / 180, c = std::cos(turn), s = std::sin(turn);
    double scale = code.width > 0 ? double(code.width) / code_px : 0;
    double cx = width * 0.45, cy = height * 0.55;
    auto sample = [&](double x, double y) {
        int x0 = std::clamp(int(x), 0, code.width - 1), y0 = std::clamp(int(y), 0, code.height - 1);
        int x1 = std::min(x0 + 1, code.width - 1), y1 = std::min(y0 + 1, code.height - 1);
        double fx = x - x0, fy = y - y0;
        auto at = [&](int px, int py) { return double(code.gray[size_t(py) * size_t(code.width) + size_t(px)]); };
        return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double value = 90 + 60.0 * x / width + 30.0 * std::sin(y * 0.02);   // background
            if (scale > 0) {
                double dx = x - cx, dy = y - cy;
                double u = (c * dx + s * dy) * scale + code.width / 2.0;
                double v = (-s * dx + c * dy) * scale + code.height / 2.0;
                if (u >= 0 && v >= 0 && u < code.width && v < code.height)
                    value = 45 + sample(u, v) * (200.0 - 45) / 255;   // grey ink on off-white paper
            }
            value += noise(random);
            frame.gray[size_t(y) * size_t(width) + size_t(x)] = uint8_t(std::clamp(value, 0.0, 255.0));
        }
    }
    frame.serial = 1;
    return frame;
}

inline bool save_png(const engine::Frame& frame, const std::string& path)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return false;
    for (int y = 0; y < frame.height; ++y) {
        auto row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < frame.width; ++x) {
            uint8_t g = frame.gray[size_t(y) * size_t(frame.width) + size_t(x)];
            uint8_t* p = row + x * 4;
            p[0] = p[1] = p[2] = g;
            p[3] = 255;
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}   // namespace qrframes
