/*
 * Drives the engine's pointer, keyboard and scripted input against small scenes and checks which
 * node is hit, which button clicks and which drag calls a component gets. The helpers at the top
 * build clickable boxes and record drag and trigger events, so a test can compare the whole
 * outcome of a gesture. Raw gestures use window positions, so these tests lay the scene out or
 * step a frame before the first press. Scripted taps and drags name a node instead, and report
 * failure through a false result and a reason string.
 */
#include "tests/engine/SceneFixture.h"

#include "engine/Input.h"

using namespace engine;
using scene::box;

namespace {

// The click handler keeps the raw counter pointer, so the counter has to outlive the last click on
// the node. The Shape gives the node a graphic that takes raycasts.
Node& button(Node& parent, const std::string& name, Vec2 pos, Vec2 size, int* clicks)
{
    Node& n = box(parent, name, pos, size);
    n.add<Shape>();
    n.add<Button>()->on_click.add([clicks] { ++*clicks; });
    return n;
}

// Records the drag gestures it is given.
class DragLog : public ComponentOf<DragLog> {
public:
    std::string_view type_name() const override { return "DragLog"; }
    bool wants_drag() const override { return true; }
    void on_drag_begin(Vec2 p) override { events.push_back("begin " + str(p)); }
    void on_drag(Vec2 p, Vec2 d) override { events.push_back("drag " + str(p) + " by " + str(d)); }
    void on_drag_end(Vec2 p) override { events.push_back("end " + str(p)); }
    std::vector<std::string> events;

private:
    static std::string str(Vec2 v) { return std::to_string(int(v.x)) + "," + std::to_string(int(v.y)); }
};

// A drop piece: follows the pointer, optionally jumps back where the drag
// began, and counts the areas it leaves while not being dragged.
class Piece : public ComponentOf<Piece> {
public:
    std::string_view type_name() const override { return "Piece"; }
    bool wants_drag() const override { return true; }
    // Kept in world coordinates, because it is restored with set_world_position, and taken here
    // before the first on_drag moves the node.
    void on_drag_begin(Vec2) override { start = node()->world_position(); }
    void on_drag(Vec2, Vec2 d) override
    {
        dragging = true;
        // Adds the step to the node's own position instead of placing it at the pointer, so the
        // point where it was gripped stays under the finger.
        node()->set_world_position(node()->world_position() + d);
    }
    void on_drag_end(Vec2) override
    {
        // Cleared before the jump back, so that leaving the area because of the jump counts as a
        // drop when a later frame reports the exit.
        dragging = false;
        if (returns)
            node()->set_world_position(start);
    }
    void on_trigger_exit(Node& area) override
    {
        if (!dragging)
            dropped_on.push_back(area.name());
    }
    bool returns { true };
    bool dragging { false };
    Vec2 start {};
    std::vector<std::string> dropped_on;
};

}   // namespace

TEST(Input, HitTakesTheTopCanvasTheLaterSiblingAndSkipsHiddenAndNonRaycastNodes)
{
    scene::Scene s;
    // The overlay opens first: its sort order, not the load order, puts it on top.
    Node& overlay = s.canvas("Overlay", 5);
    Node& base = s.canvas("Base", 0);
    Node& back = box(base, "Back", { 0, 0 }, { 720, 1280 });
    back.add<Shape>();
    Node& early = box(base, "Early", { 100, 100 }, { 200, 200 });
    early.add<Picture>();
    Node& late = box(base, "Late", { 150, 150 }, { 200, 200 });
    late.add<Shape>();
    Node& label = box(late, "Label", { 0, 0 }, { 200, 200 });
    label.add<Text>();   // text takes no raycast unless asked
    Node& panel = box(overlay, "Panel", { 0, 600 }, { 720, 200 });
    panel.add<Shape>();
    Node& glass = box(overlay, "Glass", { 0, 900 }, { 720, 100 });
    glass.add<Shape>()->set_raycast(false);
    s.engine.layout();

    // Early covers 100 to 300 on both axes and Late starts at 150, so 120 is in Early alone and
    // 200 is in both.
    EXPECT_EQ(s.engine.input().hit({ 120, 120 }), &early);
    EXPECT_EQ(s.engine.input().hit({ 200, 200 }), &late);
    EXPECT_EQ(s.engine.input().hit({ 10, 650 }), &panel);
    // Glass covers y 900 to 1000 but takes no raycast, so the point falls through the upper canvas
    // to Back.
    EXPECT_EQ(s.engine.input().hit({ 10, 950 }), &back);
    label.get<Text>()->set_raycast(true);
    EXPECT_EQ(s.engine.input().hit({ 200, 200 }), &label);
    late.set_shown(false);
    EXPECT_EQ(s.engine.input().hit({ 200, 200 }), &early);
    panel.set_shown(false);
    EXPECT_EQ(s.engine.input().hit({ 10, 650 }), &back);
    overlay.set_shown(false);
    back.set_shown(false);
    // y 1200 is below Early and Late, so with the overlay and Back hidden nothing is left there to
    // hit.
    EXPECT_EQ(s.engine.input().hit({ 10, 1200 }), nullptr);
}

TEST(Input, OverlayWithHigherSortOrderBlocksTapsOnTheScreenBelow)
{
    scene::Scene s;
    int under = 0, over = 0;
    Node& base = s.canvas("Base", 0);
    button(base, "Under", { 0, 0 }, { 720, 1280 }, &under);
    Node& overlay = s.canvas("Popup", 10);
    Node& blocker = box(overlay, "Blocker", { 0, 0 }, { 720, 1280 });
    blocker.add<Shape>();
    button(overlay, "Ok", { 300, 600 }, { 100, 50 }, &over);
    s.engine.layout();
    auto& in = s.engine.input();
    // This press lands on the blocker, which has no button of its own or above it, so nobody is
    // clicked.
    in.pointer_down({ 10, 10 });
    in.pointer_up({ 10, 10 });
    in.pointer_down({ 310, 610 });
    in.pointer_up({ 310, 610 });
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);
}

TEST(Input, TapOnAButtonPressesItAndClicksOnceOnReleaseInside)
{
    scene::Scene s;
    int clicks = 0;
    Node& root = s.canvas("Screen");
    Node& b = button(root, "Ok", { 100, 100 }, { 200, 100 }, &clicks);
    Node& label = box(b, "Label", { 0, 0 }, { 200, 100 });
    // Lets the press land on the child, so the button has to be found by going up from the hit
    // node.
    label.add<Text>()->set_raycast(true);
    s.engine.layout();
    auto& in = s.engine.input();
    auto* btn = b.get<Button>();

    in.pointer_down({ 150, 150 });   // lands on the label, inside the button
    EXPECT_TRUE(btn->pressed());
    EXPECT_EQ(clicks, 0);
    in.pointer_move({ 153, 151 });
    in.pointer_up({ 153, 151 });
    EXPECT_FALSE(btn->pressed());
    EXPECT_EQ(clicks, 1);

    // Released outside: no click, and the pressed look goes when the finger leaves.
    in.pointer_down({ 150, 150 });
    in.pointer_move({ 500, 500 });
    EXPECT_FALSE(btn->pressed());
    in.pointer_up({ 500, 500 });
    EXPECT_EQ(clicks, 1);

    btn->set_interactable(false);
    in.pointer_down({ 150, 150 });
    EXPECT_FALSE(btn->pressed());
    in.pointer_up({ 150, 150 });
    EXPECT_EQ(clicks, 1);
}

TEST(Input, TapNodePressesTheEnclosingButtonOrFailsWithAReason)
{
    scene::Scene s;
    int clicks = 0, covered_clicks = 0;
    Node& root = s.canvas("Screen");
    Node& b = button(root, "Ok", { 100, 100 }, { 200, 100 }, &clicks);
    Node& label = box(b, "Label", { 10, 10 }, { 50, 20 });
    label.add<Text>();
    Node& covered = button(root, "Covered", { 100, 400 }, { 200, 100 }, &covered_clicks);
    // Spans y 350 to 650 and comes later among the siblings, so a real press at Covered, y 400 to
    // 500, would hit this box.
    box(root, "Cover", { 0, 350 }, { 720, 300 }).add<Shape>();
    Node& plain = box(root, "Plain", { 0, 900 }, { 100, 100 });
    plain.add<Shape>();
    auto& in = s.engine.input();
    std::string why;

    // Inside a button, as a finger would: once per tap.
    EXPECT_TRUE(in.tap_node(label, &why)) << why;
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.get<Button>()->pressed());
    // A button under a cover still answers a scripted tap.
    EXPECT_TRUE(in.tap_node(covered, &why)) << why;
    EXPECT_EQ(covered_clicks, 1);

    // The cases run in order on one scene and build on each other: the second shows the button
    // again before it switches it off, or the reason would still be the hidden one.
    struct Case {
        const char* what;
        std::function<void()> setup;
        Node* tapped;
        const char* reason;
    } cases[] = {
        { "hidden button", [&] { b.set_shown(false); }, &label, "not shown" },
        { "not interactable", [&] { b.set_shown(true); b.get<Button>()->set_interactable(false); }, &label, "not interactable" },
        { "covered and not interactable", [&] { covered.get<Button>()->set_interactable(false); }, &covered, "not interactable" },
        { "nothing to tap", [] {}, &plain, "not in a button" },
    };
    for (auto& c : cases) {
        c.setup();
        // Emptied so that a reason left by the case before cannot satisfy the search.
        why.clear();
        EXPECT_FALSE(in.tap_node(*c.tapped, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(covered_clicks, 1);
}

TEST(Input, TapFocusesAFieldThatTakesTheKeyboardAndATapElsewhereEndsEditing)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& field_node = box(root, "Name", { 100, 100 }, { 300, 60 });
    auto* field = field_node.add<InputField>();
    std::vector<std::string> ended;
    field->on_end_edit.add([&](std::string t) { ended.push_back(t); });
    box(root, "Background", { 0, 500 }, { 720, 100 }).add<Shape>();
    s.engine.layout();
    auto& in = s.engine.input();

    std::string why;
    ASSERT_TRUE(in.tap_node(field_node, &why)) << why;
    EXPECT_TRUE(field->focused());
    // The two escaped bytes are one letter in UTF-8. The backspace takes the final o and leaves
    // that letter whole, so adding "o!" gives the same name with an exclamation mark.
    in.text("Jo\xC3\xA3o");
    in.backspace();
    in.text("o!");
    EXPECT_EQ(field->text(), "Jo\xC3\xA3o!");
    in.pointer_down({ 10, 550 });
    in.pointer_up({ 10, 550 });
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ended, std::vector<std::string> { "Jo\xC3\xA3o!" });
    in.text("x");   // nothing has the keyboard now
    EXPECT_EQ(field->text(), "Jo\xC3\xA3o!");

    field->set_interactable(false);
    EXPECT_FALSE(in.tap_node(field_node, &why));
    EXPECT_NE(why.find("not interactable"), std::string::npos) << why;
}

TEST(Input, DragDeliversBeginMovesWithDeltasAndEndAndCancelsTheTap)
{
    scene::Scene s;
    int clicks = 0;
    Node& root = s.canvas("Screen");
    Node& piece = button(root, "Piece", { 100, 100 }, { 100, 100 }, &clicks);
    auto* log = piece.add<DragLog>();
    Node& inner = box(piece, "Inner", { 0, 0 }, { 50, 50 });
    inner.add<Picture>();   // the press lands here; the drag goes to the piece
    s.engine.layout();
    auto& in = s.engine.input();

    in.pointer_down({ 110, 110 });
    in.pointer_move({ 114, 110 });   // within the threshold: still a press
    EXPECT_TRUE(log->events.empty());
    // 20 from the press, past the threshold. The drag begins at the press point 110,110, and the
    // first step is measured from there as 20,0, not as 16,0 from the small move before.
    in.pointer_move({ 130, 110 });
    in.pointer_move({ 130, 140 });
    in.pointer_up({ 131, 141 });
    EXPECT_EQ(log->events, (std::vector<std::string> { "begin 110,110", "drag 130,110 by 20,0", "drag 130,140 by 0,30", "end 131,141" }));
    // The pointer stayed over the button, which spans 100 to 200, so it is the drag and not the
    // position that cancels the click.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(piece.get<Button>()->pressed());

    // Switched off, the piece gets no gestures; a short press is a tap again.
    log->events.clear();
    log->set_enabled(false);
    in.pointer_down({ 110, 110 });
    in.pointer_move({ 150, 150 });
    in.pointer_move({ 110, 110 });
    in.pointer_up({ 110, 110 });
    EXPECT_TRUE(log->events.empty());
    EXPECT_EQ(clicks, 1);
}

TEST(Input, PieceReleasedOverATriggerAreaJumpsBackAndReportsLeavingItOnce)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& area = box(root, "Answer", { 400, 800 }, { 200, 200 });
    area.set_tag("Colisor");
    area.add<TriggerArea>();
    Node& piece_node = box(root, "Piece", { 100, 100 }, { 80, 80 });
    piece_node.add<Shape>();
    piece_node.add<Collider>();
    auto* piece = piece_node.add<Piece>();
    s.engine.step(1.0 / 60);

    std::string why;
    ASSERT_TRUE(s.engine.input().drag_node(piece_node, area, &why)) << why;
    // Back at its start at once; the next frame sees it has left the area.
    scene::expect_rect(piece_node.world_rect(), { 100, 100, 80, 80 });
    EXPECT_TRUE(piece->dropped_on.empty());
    // Several frames, so a second report of the same exit would show up as another entry.
    for (int i = 0; i < 5; ++i)
        s.engine.step(1.0 / 60);
    EXPECT_EQ(piece->dropped_on, std::vector<std::string> { "Answer" });

    // Dragged across the area and released beyond it: left while dragging, which the piece ignores.
    piece->dropped_on.clear();
    auto& in = s.engine.input();
    // The press at 140,140 grips the piece at its centre. At 500,900 it is inside the area; at
    // 650,1150 it spans 610 to 690 by 1110 to 1190, clear of the area's end at 600,1000. A frame
    // after each point lets the triggers see every stage.
    for (Vec2 p : { Vec2 { 140, 140 }, Vec2 { 300, 500 }, Vec2 { 500, 900 }, Vec2 { 650, 1150 }, Vec2 { 700, 1200 } }) {
        if (p.x == 140)
            in.pointer_down(p);
        else
            in.pointer_move(p);
        s.engine.step(1.0 / 60);
    }
    // dragging is still true until here, so the exit was already passed over; the jump back starts
    // outside the area.
    in.pointer_up({ 700, 1200 });
    for (int i = 0; i < 5; ++i)
        s.engine.step(1.0 / 60);
    EXPECT_TRUE(piece->dropped_on.empty());

    // Left where it was released, the piece never leaves the area.
    piece->returns = false;
    piece->dropped_on.clear();
    ASSERT_TRUE(s.engine.input().drag_node(piece_node, area, &why)) << why;
    for (int i = 0; i < 5; ++i)
        s.engine.step(1.0 / 60);
    EXPECT_TRUE(piece->dropped_on.empty());
    EXPECT_TRUE(piece_node.world_rect().overlaps(area.world_rect()));
}

TEST(Input, DragNodeFailsOnHiddenOrUndraggablePieces)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& area = box(root, "Area", { 400, 800 }, { 200, 200 });
    Node& still = box(root, "Still", { 100, 100 }, { 80, 80 });
    // A graphic alone does not make a node draggable; that needs a component whose wants_drag
    // returns true.
    still.add<Shape>();
    std::string why;
    EXPECT_FALSE(s.engine.input().drag_node(still, area, &why));
    EXPECT_NE(why.find("cannot be dragged"), std::string::npos) << why;
    still.add<Piece>();
    still.set_shown(false);
    EXPECT_FALSE(s.engine.input().drag_node(still, area, &why));
    EXPECT_NE(why.find("not shown"), std::string::npos) << why;
}
