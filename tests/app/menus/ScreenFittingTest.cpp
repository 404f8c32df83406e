// Screen fitting: the proportions label and the match value each fitting
// component gives a canvas, for phones and tablets of known sizes.
#include "tests/app/AppHarness.h"

#include "app/menus/AjustaCanvas.h"
#include "engine/Components.h"

#include <optional>

using namespace apptest;

namespace {
// Size and orientation are plain fields that a test changes between measurements; the rest are
// fixed answers.
class FakeDevice : public engine::Device {
public:
    engine::Vec2 tamanho { 1080, 1920 };
    engine::Orientation orientacao { engine::Orientation::Portrait };
    void vibrate() override { }
    void open_url(const std::string&) override { }
    bool has_camera_permission() const override { return true; }
    void request_camera_permission() override { }
    engine::Vec2 screen_size() const override { return tamanho; }
    float screen_dpi() const override { return 400; }
    engine::Orientation orientation() const override { return orientacao; }
    std::string local_time_hms() const override { return "10:00:00"; }
};

// Lies between the 0 and 1 that the components set, so a result of 0.5 shows that the canvas was
// left as drawn.
constexpr float k_desenhado = 0.5f;
}

class ScreenFitting : public AppTest {
protected:
    FakeDevice device;

    void SetUp() override
    {
        AppTest::SetUp();
        engine::Services s = servicos();
        // The engine holds a pointer to the fixture's device, so later changes to its fields take
        // effect without another rebuild.
        s.device = &device;
        remonta(s);
    }

    // A canvas whose child carries the component; the match value it ends with.
    template<class C, class Setup> float match_com(Setup setup)
    {
        engine::Node canvas("Canvas");
        canvas.add<engine::ScreenScaler>()->set_match(k_desenhado);
        engine::Node* painel = canvas.create_child("Painel");
        // The component is configured before awaken_tree(), because it does its fitting as the
        // tree wakes; values set later would come too late. A new canvas per call keeps one result
        // from leaking into the next.
        setup(*painel->add<C>(), canvas);
        canvas.awaken_tree();
        return canvas.get<engine::ScreenScaler>()->match();
    }
    float vertical()
    {
        return match_com<app::AjustaCanvas>([](app::AjustaCanvas& a, engine::Node&) { a.layout = 1; });
    }
    float horizontal()
    {
        return match_com<app::AjustaCanvas>([](app::AjustaCanvas& a, engine::Node&) { a.layout = 0; });
    }
    float por_resolucao()
    {
        // app::ajustaCanvas and app::AjustaCanvas are two classes that differ only in the case of
        // one letter. This one is handed its canvas, while the other finds it among its ancestors.
        return match_com<app::ajustaCanvas>([](app::ajustaCanvas& a, engine::Node& c) { a.CanvasGame = engine::NodeRef(&c); });
    }
};

TEST_F(ScreenFitting, PhonesAndTabletsGetTheirLabelAndMatchValues)
{
    struct Case {
        float w, h;
        engine::Orientation o;
        const char* label;
        float por_resolucao, vertical, horizontal;
    };
    using O = engine::Orientation;
    const float D = k_desenhado;
    // por_resolucao follows the whole-number quotient of the longer side by the shorter: in
    // portrait 1 gives 1 and 2 gives 0, and LandscapeLeft swaps them. The other two orientations
    // leave the canvas alone. vertical is 1 just in the rows labelled 4:3 or 5:3. Landscape rows
    // get the label 4:3 because height over width is below 1, as in 1080 / 2400 = 0.45.
    const Case cases[] = {
        { 1080, 2400, O::Portrait, "19.5:9", 0, D, D },   // very tall: fit the width
        { 1200, 1600, O::Portrait, "4:3", 1, 1, D },
        { 1600, 2560, O::Portrait, "5:3", 1, 1, D },    // exactly 16:10
        { 1080, 1920, O::Portrait, "16:9", 1, D, D },   // 1920 / 1080 is 1 in whole numbers
        { 1080, 2160, O::Portrait, "18:9", 0, D, D },
        { 1080, 1620, O::Portrait, "3:2", 1, D, D },
        { 2400, 1080, O::LandscapeLeft, "4:3", 1, 1, 1 },   // 2400 / 1080 is 2
        { 1920, 1080, O::LandscapeLeft, "4:3", 0, 1, D },   // 1920 / 1080 is 1
        { 1080, 1920, O::PortraitUpsideDown, "16:9", D, D, D },
        { 1080, 1920, O::LandscapeRight, "16:9", D, D, D },
        { 0, 0, O::Portrait, "4:3", 1, 1, 1 },   // no screen size: divisions give 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " orientation " << static_cast<int>(c.o));
        device.tamanho = { c.w, c.h };
        device.orientacao = c.o;
        EXPECT_EQ(app::ControleInfos::RetornaRatioScreen(), c.label);
        EXPECT_FLOAT_EQ(por_resolucao(), c.por_resolucao);
        EXPECT_FLOAT_EQ(vertical(), c.vertical);
        EXPECT_FLOAT_EQ(horizontal(), c.horizontal);
    }
}

TEST_F(ScreenFitting, TheLabelLeavesItsDebugLine)
{
    device.tamanho = { 1200, 1600 };
    app::ControleInfos::RetornaRatioScreen();
    // 1600 / 1200, written with six significant digits.
    EXPECT_TRUE(log.tem("Aspect Ratio:1.33333"));
}

TEST_F(ScreenFitting, AComponentActsOnTheNearestEnclosingCanvas)
{
    device.tamanho = { 1200, 1600 };
    engine::Node tela("Tela");
    tela.add<engine::ScreenScaler>()->set_match(0);
    engine::Node* overlay = tela.create_child("Overlay");
    // Both canvases start at 0 and this size gives the component a match of 1, so the one that
    // changes is the one it acted on.
    overlay->add<engine::ScreenScaler>()->set_match(0);
    overlay->create_child("Painel")->add<app::AjustaCanvas>()->layout = 1;
    tela.awaken_tree();
    EXPECT_FLOAT_EQ(overlay->get<engine::ScreenScaler>()->match(), 1);
    EXPECT_FLOAT_EQ(tela.get<engine::ScreenScaler>()->match(), 0);
}
