// The browser's backends (the web build) and its frame loop. The shared
// backends (SDL drawing, pictures, audio, log, random) are those of
// platform/Platform.h.
#pragma once

#include "platform/Platform.h"

struct SDL_Window;

namespace platform {

std::unique_ptr<engine::Http> make_fetch_http();
std::unique_ptr<engine::Prefs> make_indexeddb_prefs();
std::unique_ptr<engine::Device> make_browser_device();
std::unique_ptr<engine::Camera> make_browser_camera(engine::Images* images);
std::unique_ptr<engine::QrDecoder> make_browser_qr();

// Runs `engine` on the browser's frame callback and returns at once; the
// page keeps calling the frame. The window is the page's canvas.
void run_browser_loop(engine::Engine& engine, SDL_Window* window);

}   // namespace platform
