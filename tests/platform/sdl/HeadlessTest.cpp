// The headless host: fixed frames on a virtual clock that never runs ahead
// of a network request in flight, and drawing only when something changed.
#include "engine/Components.h"
#include "engine/Screens.h"
#include "platform/sdl/Headless.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SlowHttp : public engine::Http {
public:
    size_t in_flight { 0 };
    std::vector<double> waits;
    RequestId get(const std::string&, Done) override { return ++in_flight; }
    void cancel(RequestId) override { }
    void poll() override { }
    void wait(double seconds) override { waits.push_back(seconds); }
    size_t pending() const override { return in_flight; }
    void set_offline(bool) override { }
    bool offline() const override { return false; }
};

TEST(Headless, FramesWaitOnTheNetworkOnlyWhileRequestsArePending)
{
    ASSERT_TRUE(platform::init_headless_sdl());
    SlowHttp http;
    engine::Services s;
    s.http = &http;
    engine::Engine e(s, std::string(AULA_SOURCE_DIR) + "/tests/assets");
    platform::Headless host(e, 90, 160);
    EXPECT_EQ(e.viewport(), (engine::Vec2 { 90, 160 }));

    host.frame();
    EXPECT_TRUE(http.waits.empty());
    EXPECT_NEAR(e.time(), 1.0 / 60, 1e-9);

    http.in_flight = 1;
    host.advance(0.5);
    EXPECT_NEAR(e.time(), 1.0 / 60 + 0.5, 1e-6);
    ASSERT_EQ(http.waits.size(), 30u);
    for (double w : http.waits)
        EXPECT_NEAR(w, 1.0 / 60, 1e-9);

    http.in_flight = 0;
    host.advance(1);
    EXPECT_EQ(http.waits.size(), 30u);
}

TEST(Headless, ScreenshotShowsTheScreenOpenedThisFrame)
{
    ASSERT_TRUE(platform::init_headless_sdl());
    engine::Engine e(engine::Services {}, std::string(AULA_SOURCE_DIR) + "/tests/assets");
    platform::Headless host(e, 72, 128);
    std::string err;
    ASSERT_TRUE(host.open_screen("Sample", &err)) << err;
    host.frame();   // the switch happens at the end of this frame
    uint8_t p[4];
    // The sample's background fills the window: not the renderer's black.
    ASSERT_TRUE(host.renderer().read_pixel(1, 1, p));
    EXPECT_GT(p[0] + p[1] + p[2], 600);
}

}   // namespace
