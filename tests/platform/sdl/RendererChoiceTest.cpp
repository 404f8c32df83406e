// The window's renderer: a machine without a GPU gets SDL's software
// renderer instead of an emulated OpenGL, and a setting forces either.
#include "platform/sdl/RendererChoice.h"

#include <gtest/gtest.h>

using platform::RendererKind;
using platform::RendererSetting;

TEST(RendererChoice, SettingComesFromTheEnvironmentText)
{
    struct Case {
        const char* value;
        RendererSetting want;
    } cases[] = {
        { nullptr, RendererSetting::Auto },
        { "", RendererSetting::Auto },
        { "software", RendererSetting::Software },
        { "Software", RendererSetting::Software },
        { "gpu", RendererSetting::Accelerated },
        { "ACCELERATED", RendererSetting::Accelerated },
        { "opengl", RendererSetting::Auto },   // unknown: the machine decides
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::renderer_setting(c.value), c.want) << (c.value ? c.value : "(unset)");
}

TEST(RendererChoice, WithoutAGpuNodeAutoStartsInSoftware)
{
    EXPECT_EQ(platform::first_renderer(RendererSetting::Auto, false), RendererKind::Software);
    EXPECT_EQ(platform::first_renderer(RendererSetting::Auto, true), RendererKind::Accelerated);
    // A forced choice holds whatever the machine has.
    EXPECT_EQ(platform::first_renderer(RendererSetting::Accelerated, false), RendererKind::Accelerated);
    EXPECT_EQ(platform::first_renderer(RendererSetting::Software, true), RendererKind::Software);
}

TEST(RendererChoice, AnEmulatedGlIsDroppedUnlessForced)
{
    struct Case {
        const char* gl_renderer;
        bool keep;
    } cases[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", false },
        { "softpipe", false },
        { "Google SwiftShader", false },
        { "Software Rasterizer", false },
        { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true },
        { "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", true },   // LLVM alone is no hint
        { "", true },                                                            // not a GL back end: nothing to judge by
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::keep_accelerated(RendererSetting::Auto, c.gl_renderer), c.keep) << c.gl_renderer;
        EXPECT_TRUE(platform::keep_accelerated(RendererSetting::Accelerated, c.gl_renderer)) << c.gl_renderer;
    }
}
