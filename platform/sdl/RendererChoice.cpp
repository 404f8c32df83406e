/*
 * Decides between accelerated and software drawing from the environment setting, the presence of a
 * GPU node and the name the GL renderer reports. renderer_setting reads the wish, first_renderer
 * picks what to try before a renderer exists, and keep_accelerated judges the one that came up.
 */
#include "platform/sdl/RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    // tolower is undefined for negative values, so each byte passes through unsigned char first.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}   // namespace

RendererSetting renderer_setting(const char* env_value)
{
    if (!env_value)
        return RendererSetting::Auto;
    std::string v = lower(env_value);
    if (v == "software")
        return RendererSetting::Software;
    if (v == "gpu" || v == "accelerated")
        return RendererSetting::Accelerated;
    return RendererSetting::Auto;
}

RendererKind first_renderer(RendererSetting setting, bool has_gpu_node)
{
    switch (setting) {
    case RendererSetting::Software:
        return RendererKind::Software;
    case RendererSetting::Accelerated:
        return RendererKind::Accelerated;
    case RendererSetting::Auto:
        break;
    }
    return has_gpu_node ? RendererKind::Accelerated : RendererKind::Software;
}

bool keep_accelerated(RendererSetting setting, std::string_view gl_renderer)
{
    if (setting != RendererSetting::Auto)
        return true;
    // Mesa's llvmpipe and softpipe, Google's SwiftShader, Microsoft's WARP
    // ("Software Rasterizer" / "GDI Generic" on older stacks).
    std::string name = lower(gl_renderer);
    // Matches anywhere in the lowered name, so version text around "llvmpipe" does no harm.
    for (const char* soft : { "llvmpipe", "softpipe", "swiftshader", "software", "gdi generic", "swrast" })
        if (name.find(soft) != std::string::npos)
            return false;
    return true;
}

}   // namespace platform
