// The intro screen: camera permission, the logo animation, and the main
// menu 4 + 1 seconds after its panel was (last) shown.
#include "tests/app/AppHarness.h"

#include "app/menus/AnimacaoInicial.h"
#include "engine/Screens.h"
#include "engine/Tweens.h"

using namespace apptest;

namespace {
// A device that grants the camera permission as soon as it has been asked for once. The counter
// also shows that the screen asks again on each showing, even when permission is already there.
class CountingDevice : public engine::Device {
public:
    int pedidos_camera { 0 };
    void vibrate() override { }
    void open_url(const std::string&) override { }
    bool has_camera_permission() const override { return pedidos_camera > 0; }
    void request_camera_permission() override { ++pedidos_camera; }
    engine::Vec2 screen_size() const override { return { 1080, 1920 }; }
    float screen_dpi() const override { return 400; }
    engine::Orientation orientation() const override { return engine::Orientation::Portrait; }
    std::string local_time_hms() const override { return "10:00:00"; }
};
}

class Intro : public AppTest {
protected:
    CountingDevice device;
    engine::Node* painel { nullptr };

    void SetUp() override
    {
        AppTest::SetUp();
        engine::Services s = servicos();
        // The counting device has to be in the services before the engine is rebuilt, because the
        // screen makes its first request while it opens.
        s.device = &device;
        remonta(s);
        ASSERT_TRUE(engine->screens().open(app::k_first_screen));
        quadro();
        auto* anim = engine->screens().find_single<app::AnimacaoInicial>();
        ASSERT_TRUE(anim);
        painel = anim->node();
    }
    // Runs frames until the clock reaches `t` seconds.
    void ate_o_tempo(double t)
    {
        // The tiny margin absorbs rounding in the summed frame times; without it a clock a hair
        // short of `t` would run one frame too many.
        while (engine->time() + 1e-9 < t)
            quadro();
    }
};

TEST_F(Intro, AsksForTheCameraAnimatesAndOpensTheMenuAfterFiveSeconds)
{
    EXPECT_EQ(device.pedidos_camera, 1);
    EXPECT_TRUE(engine->tweens().active());
    // 4.9 and 5.1 bracket the change: the loading canvas has been up since about second 4 and the
    // menu opens at about 5.
    ate_o_tempo(4.9);
    EXPECT_EQ(engine->screens().active(), "Inicio");
    EXPECT_TRUE(engine->screens().root_of("Inicio")->find_child("CanvasLoading"));
    ate_o_tempo(5.1);
    EXPECT_EQ(engine->screens().active(), "MenuPrincipal");
}

TEST_F(Intro, ShownAgainItCountsFromTheNewShowingOnce)
{
    // Shown at 0, hidden at 2, shown again at 3, so the loading canvas is due at 3 + 4 = 7 and the
    // menu at 8. The check at 5.5 lies past both times of the first showing (4 and 5), which
    // proves that its timer no longer runs.
    ate_o_tempo(2);
    painel->set_shown(false);
    ate_o_tempo(3);
    painel->set_shown(true);
    EXPECT_EQ(device.pedidos_camera, 2);
    ate_o_tempo(5.5);
    EXPECT_EQ(engine->screens().active(), "Inicio");
    EXPECT_FALSE(engine->screens().root_of("Inicio")->find_child("CanvasLoading"));
    ate_o_tempo(7.5);
    EXPECT_TRUE(engine->screens().root_of("Inicio")->find_child("CanvasLoading"));
    ate_o_tempo(8.1);
    EXPECT_EQ(engine->screens().active(), "MenuPrincipal");
}
