// Which SDL renderer a window gets. Mesa's software OpenGL (llvmpipe) draws
// the same pictures as SDL's own software renderer, only slower to start and
// to draw, so a machine without a GPU gets the software one straight away.
// Pure decisions from what the machine reports, testable without SDL.
#pragma once

#include <string_view>

namespace platform {

enum class RendererKind {
    Software,
    Accelerated,
};
// Auto: decide from the machine; otherwise the user's choice.
enum class RendererSetting {
    Auto,
    Software,
    Accelerated,
};

// AULA_RENDERER: "software", "gpu" (or "accelerated"), anything else or
// unset is Auto.
RendererSetting renderer_setting(const char* env_value);

// Before any renderer exists: a forced choice, or accelerated only where a
// GPU render node (/dev/dri/renderD*) is there to accelerate it.
RendererKind first_renderer(RendererSetting setting, bool has_gpu_node);

// Once an accelerated renderer runs: false when `gl_renderer` (the
// GL_RENDERER text) names a software rasterizer, so that Auto falls back to
// SDL's software renderer. A forced choice is always kept.
bool keep_accelerated(RendererSetting setting, std::string_view gl_renderer);

}   // namespace platform
