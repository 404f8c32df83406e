// Keys: the focus order, what confines it, what Enter, Space, Escape and the
// arrows press, and the ring drawn around the focused button.
#include "tests/engine/SceneFixture.h"

#include "engine/Design.h"
#include "engine/Input.h"
#include "platform/sdl/Headless.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;
using scene::box;

namespace {

struct Pressed {
    std::vector<std::string> names;
};

Node& button(Node& parent, const std::string& name, Vec2 pos, Vec2 size, Pressed& log)
{
    Node& n = box(parent, name, pos, size);
    n.add<Shape>();
    n.add<Button>()->on_click.add([&log, name] { log.names.push_back(name); });
    return n;
}

Node& field(Node& parent, const std::string& name, Vec2 pos, Vec2 size)
{
    Node& n = box(parent, name, pos, size);
    n.add<InputField>();
    return n;
}

std::vector<std::string> names(const std::vector<Node*>& v)
{
    std::vector<std::string> out;
    for (Node* n : v)
        out.push_back(n->name());
    return out;
}

std::string focus_name(const Input& in)
{
    Node* n = in.focused();
    return n ? n->name() : "(none)";
}

// Tab pressed k times, the focus after each.
std::vector<std::string> tabs(Input& in, int k, Key key = Key::Tab)
{
    std::vector<std::string> out;
    for (int i = 0; i < k; ++i) {
        in.key(key);
        out.push_back(focus_name(in));
    }
    return out;
}

using V = std::vector<std::string>;

}   // namespace

TEST(Focus, TabGoesInReadingOrderThroughWhatAFingerCouldTap)
{
    scene::Scene s;
    Pressed log;
    Node& root = s.canvas("Screen");
    box(root, "Back", { 0, 0 }, { 720, 1280 }).add<Shape>();
    // Written out of order; one row's buttons a little out of line.
    button(root, "Right", { 400, 306 }, { 200, 80 }, log);
    button(root, "Left", { 100, 300 }, { 200, 80 }, log);
    field(root, "Name", { 100, 100 }, { 500, 80 });
    button(root, "Bottom", { 100, 600 }, { 500, 80 }, log);
    button(root, "Hidden", { 100, 450 }, { 500, 80 }, log).set_shown(false);
    button(root, "Off", { 100, 500 }, { 500, 80 }, log).get<Button>()->set_interactable(false);
    button(root, "Below", { 100, 1400 }, { 500, 80 }, log);   // past the window's edge
    Node& covered = button(root, "Covered", { 100, 800 }, { 500, 80 }, log);
    box(root, "Cover", { 0, 750 }, { 720, 200 }).add<Shape>();
    Node& label = box(covered, "Label", { 0, 0 }, { 500, 80 });
    label.add<Text>();
    s.engine.layout();
    auto& in = s.engine.input();

    EXPECT_EQ(names(in.focus_order()), (V { "Name", "Left", "Right", "Bottom" }));
    EXPECT_EQ(tabs(in, 5), (V { "Name", "Left", "Right", "Bottom", "Name" }));
    EXPECT_TRUE(root.find_child("Name")->get<InputField>()->focused());   // a field takes the keyboard
    EXPECT_EQ(tabs(in, 2, Key::ShiftTab), (V { "Bottom", "Right" }));
    EXPECT_FALSE(root.find_child("Name")->get<InputField>()->focused());
    EXPECT_TRUE(log.names.empty());   // moving presses nothing
}

TEST(Focus, TheTopmostPopupKeepsTheFocusInside)
{
    scene::Scene s;
    Pressed log;
    Node& root = s.canvas("Screen");
    button(root, "Under", { 100, 100 }, { 500, 80 }, log);
    // A panel of the same canvas, over a backdrop that takes the taps.
    Node& panel = box(root, "Panel", { 0, 0 }, { 720, 1280 });
    panel.add<Shape>();
    button(panel, "Yes", { 400, 600 }, { 200, 80 }, log);
    button(panel, "No", { 100, 600 }, { 200, 80 }, log);
    s.engine.layout();
    auto& in = s.engine.input();
    EXPECT_EQ(tabs(in, 3), (V { "No", "Yes", "No" }));

    // A canvas of a higher order wins even without a backdrop.
    Node& popup = s.canvas("Popup", 5);
    button(popup, "Ok", { 100, 1000 }, { 500, 80 }, log);
    s.engine.layout();
    EXPECT_EQ(tabs(in, 2), (V { "Ok", "Ok" }));

    popup.set_shown(false);
    panel.set_shown(false);
    s.engine.layout();
    EXPECT_EQ(tabs(in, 1), (V { "Under" }));
}

TEST(Focus, EnterSpaceEscapeAndDefaultPressTheRightButton)
{
    scene::Scene s;
    Pressed log;
    Node& root = s.canvas("Screen");
    Node& name = field(root, "Name", { 100, 100 }, { 500, 80 });
    Node& send = button(root, "Send", { 100, 300 }, { 500, 80 }, log);
    button(root, "BackArrow", { 20, 20 }, { 60, 60 }, log).get<Button>()->set_cancel(true);
    auto* f = name.get<InputField>();
    f->set_submit_button(NodeRef(&send));
    std::vector<std::string> ended;
    f->on_end_edit.add([&](const std::string& t) { ended.push_back(t); });
    s.engine.layout();
    auto& in = s.engine.input();

    // Enter in a field ends the edit, then presses the screen's main action.
    in.key(Key::Tab);
    in.key(Key::Tab);
    ASSERT_EQ(focus_name(in), "Name");
    in.text("ana");
    EXPECT_FALSE(in.key(Key::Space));   // a blank comes as text
    in.key(Key::Enter);
    EXPECT_EQ(ended, V { "ana" });
    EXPECT_EQ(log.names, V { "Send" });
    EXPECT_FALSE(f->focused());

    // Enter and Space press the focused button, not while it is out of action.
    in.key(Key::Tab);
    ASSERT_EQ(focus_name(in), "Send");
    in.key(Key::Space);
    in.key(Key::Enter);
    send.get<Button>()->set_interactable(false);
    EXPECT_FALSE(in.key(Key::Enter));
    EXPECT_EQ(log.names, (V { "Send", "Send", "Send" }));

    // Escape: the innermost cancel button of what can be reached.
    Node& panel = box(root, "Panel", { 0, 0 }, { 720, 1280 });
    panel.add<Shape>();
    Node& card = box(panel, "Card", { 60, 400 }, { 600, 400 });
    card.add<Shape>();
    button(card, "Close", { 20, 20 }, { 80, 80 }, log).get<Button>()->set_cancel(true);
    button(panel, "BackArrow2", { 20, 20 }, { 60, 60 }, log).get<Button>()->set_cancel(true);
    button(card, "Ok", { 200, 300 }, { 200, 80 }, log).get<Button>()->set_default_action(true);
    s.engine.layout();
    in.key(Key::Escape);
    in.key(Key::Back);
    in.key(Key::Enter);   // nothing focused here: the default button
    EXPECT_EQ(log.names, (V { "Send", "Send", "Send", "Close", "Close", "Ok" }));
    panel.set_shown(false);
    s.engine.layout();
    in.key(Key::Escape);
    EXPECT_EQ(log.names.back(), "BackArrow");
}

TEST(Focus, TabGoesOnFromAButtonThatWentOutOfReachAndStartsOverWhenItIsHidden)
{
    scene::Scene s;
    Pressed log;
    Node& root = s.canvas("Screen");
    Node& a = button(root, "A", { 100, 100 }, { 150, 80 }, log);
    button(root, "B", { 300, 100 }, { 150, 80 }, log);
    button(root, "C", { 500, 100 }, { 150, 80 }, log);
    s.engine.layout();
    auto& in = s.engine.input();
    in.key(Key::Tab);
    ASSERT_EQ(focus_name(in), "A");
    a.get<Button>()->set_interactable(false);   // a piece already placed
    EXPECT_EQ(focus_name(in), "(none)");
    EXPECT_EQ(tabs(in, 1), V { "B" });

    in.key(Key::Tab);
    ASSERT_EQ(focus_name(in), "C");
    root.find_child("C")->set_shown(false);
    a.get<Button>()->set_interactable(true);
    EXPECT_EQ(tabs(in, 1), V { "A" });

    // A finger ends the keys' focus.
    in.pointer_down({ 1, 1 });
    in.pointer_up({ 1, 1 });
    EXPECT_EQ(focus_name(in), "(none)");
}

TEST(Focus, ArrowsGoToTheNearestOneThatWay)
{
    scene::Scene s;
    Pressed log;
    Node& root = s.canvas("Screen");
    // A 2 x 2 grid and a wide button under it.
    button(root, "TL", { 100, 100 }, { 200, 100 }, log);
    button(root, "TR", { 400, 100 }, { 200, 100 }, log);
    button(root, "BL", { 100, 300 }, { 200, 100 }, log);
    button(root, "BR", { 400, 300 }, { 200, 100 }, log);
    button(root, "Wide", { 100, 500 }, { 500, 100 }, log);
    s.engine.layout();
    auto& in = s.engine.input();
    EXPECT_EQ(tabs(in, 1, Key::Down), V { "TL" });   // nothing focused: the first
    in.key(Key::Right);
    EXPECT_EQ(focus_name(in), "TR");
    in.key(Key::Down);
    EXPECT_EQ(focus_name(in), "BR");
    in.key(Key::Left);
    EXPECT_EQ(focus_name(in), "BL");
    in.key(Key::Down);
    EXPECT_EQ(focus_name(in), "Wide");
    EXPECT_FALSE(in.key(Key::Down));   // nothing further: it stays
    EXPECT_EQ(focus_name(in), "Wide");
    in.key(Key::Up);
    EXPECT_EQ(focus_name(in), "BL");
}

TEST(Focus, KeyNamesAreTheScriptedOnes)
{
    for (auto n : { "Tab", "Shift+Tab", "Enter", "Space", "Escape", "Back", "Left", "Right", "Up", "Down" })
        EXPECT_TRUE(key_from_name(n)) << n;
    for (auto n : { "tab", "Return", "Esc", "" })
        EXPECT_FALSE(key_from_name(n)) << n;
}

TEST(Focus, TheRingSurroundsTheFocusedButtonAndIsDrawnAboveEverything)
{
    platform::init_headless_sdl();
    auto r = platform::SdlRenderer::offscreen(360, 640);
    scene::Scene s({ 360, 640 });
    s.engine.set_renderer(r.get());
    Pressed log;
    Node& root = s.canvas("Screen");   // 720 x 1280 design units: half a pixel each
    root.add<Shape>()->set_fill({ 255, 255, 255, 255 });
    button(root, "Ok", { 200, 400 }, { 320, 100 }, log).get<Shape>()->set_fill({ 40, 40, 200, 255 });
    field(root, "Name", { 200, 200 }, { 320, 80 });
    Node& popup = s.canvas("Over", 9);
    // Over the ring's top edge (pixels 196 to 199), under the ring.
    box(popup, "Strip", { 0, 392 }, { 720, 6 }).add<Shape>()->set_fill({ 0, 200, 0, 255 });
    s.engine.layout();
    auto& in = s.engine.input();
    auto pixel = [&](int x, int y) {
        uint8_t p[4] {};
        EXPECT_TRUE(r->read_pixel(x, y, p));
        return Color { p[0], p[1], p[2], p[3] };
    };

    EXPECT_EQ(in.focus_ring(), nullptr);
    in.key(Key::Tab);
    in.key(Key::Tab);
    ASSERT_EQ(focus_name(in), "Ok");
    Node* ring = in.focus_ring();
    ASSERT_NE(ring, nullptr);
    // Ok is at (100, 200) 160 x 50 pixels; the ring stands 6 units (3 px) off.
    scene::expect_rect(ring->world_rect(), { 97, 197, 166, 56 });
    s.engine.draw();
    Color amber { 245, 158, 11, 255 };
    EXPECT_EQ(pixel(180, 198), amber);                          // over the top canvas's strip
    EXPECT_EQ(pixel(180, 196), (Color { 0, 200, 0, 255 }));     // the strip beyond the ring
    EXPECT_EQ(pixel(98, 225), amber);                           // left of the button
    EXPECT_EQ(pixel(180, 225), (Color { 40, 40, 200, 255 }));   // the button itself as it was

    // A field shows its focus by its caret and frame; a finger ends the ring.
    in.key(Key::Tab);
    ASSERT_EQ(focus_name(in), "Name");
    EXPECT_EQ(in.focus_ring(), nullptr);
    in.key(Key::Tab);
    in.pointer_down({ 5, 5 });
    in.pointer_up({ 5, 5 });
    EXPECT_EQ(in.focus_ring(), nullptr);
    s.engine.set_renderer(nullptr);
}
