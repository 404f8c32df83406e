/*
 * Drives DragSource with simulated pointer input and checks the order of its events, where the
 * dragged node ends up, and what a trigger area reports when the node leaves. Scenes are built in
 * code or loaded from a JSON design, then laid out, because pointer positions are matched against
 * laid-out rectangles. Input goes in either as separate pointer calls or through drag_node, which
 * does a whole drag from one node to another and gives a reason when it refuses. Probe and ExitLog
 * record what happened, so the tests compare whole sequences and not just end states.
 */
#include "tests/engine/SceneFixture.h"

#include "tests/engine/DesignFakes.h"
#include "engine/Input.h"

#include <fstream>

using namespace engine;
using scene::box;

namespace {

// Counts the events of a drag source and the areas its node leaves.
struct Probe {
    std::vector<std::string> events;
    // The handlers capture this, so the Probe must stay alive and in place for as long as the
    // source can still fire.
    void listen(DragSource& d)
    {
        d.on_begin.add([this] { events.push_back("begin"); });
        d.on_move.add([this] { events.push_back("move"); });
        d.on_end.add([this] { events.push_back("end"); });
    }
};

class ExitLog : public ComponentOf<ExitLog> {
public:
    std::string_view type_name() const override { return "ExitLog"; }
    // Reads the drag state at the moment of the exit, which tells an exit during the drag from one
    // caused by the jump back. A node without a DragSource counts as released.
    void on_trigger_exit(Node& area) override
    {
        auto* d = node()->get<DragSource>();
        exits.push_back(area.name() + (d && d->dragging() ? " while dragged" : " released"));
    }
    std::vector<std::string> exits;
};

}   // namespace

TEST(DragSource, FollowsThePointerInItsParentsUnitsAndComesToTheFront)
{
    // Half-size window: one window pixel is two design units.
    scene::Scene s({ 360, 640 });
    Node& root = s.canvas("Screen");
    Node& board = box(root, "Board", { 0, 0 }, { 720, 1280 });
    Node& piece = box(board, "Piece", { 100, 100 }, { 80, 80 });
    piece.add<Shape>();
    // Added after Piece so that Piece is not already the last child; otherwise the check for
    // coming to the front would pass without any reordering.
    Node& cover = box(board, "Cover", { 400, 400 }, { 80, 80 });
    cover.add<Shape>();
    auto* drag = piece.add<DragSource>();
    Probe probe;
    probe.listen(*drag);
    s.engine.layout();
    // Needs the layout above. In window pixels: (100 + 80 / 2) / 2 = 70 on both axes.
    Vec2 centre = piece.world_rect().centre();
    auto& in = s.engine.input();

    in.pointer_down(centre);
    in.pointer_move(centre + Vec2 { 3, 0 });   // under the drag threshold
    EXPECT_TRUE(probe.events.empty());
    // Crossing the threshold fires both begin and the first move. The next pointer_move adds the
    // second move, and the release at that same point adds only end.
    in.pointer_move(centre + Vec2 { 30, 15 });
    EXPECT_TRUE(drag->dragging());
    EXPECT_EQ(board.children().back().get(), &piece);
    in.pointer_move(centre + Vec2 { 60, 30 });
    in.pointer_up(centre + Vec2 { 60, 30 });
    s.engine.layout();

    EXPECT_EQ(probe.events, (std::vector<std::string> { "begin", "move", "move", "end" }));
    EXPECT_FALSE(drag->dragging());
    // Stays where it was let go: the finger's 60 x 30 pixels are 120 x 60 units.
    EXPECT_EQ(piece.rect().anchored_position, (Vec2 { 220, 160 }));
    // World rectangles are in window pixels, so the shift here is 60 and 30, not the 120 and 60
    // units of the anchored position.
    EXPECT_NEAR(piece.world_rect().centre().x, centre.x + 60, 1e-3);
    EXPECT_NEAR(piece.world_rect().centre().y, centre.y + 30, 1e-3);
}

TEST(DragSource, ReturnOnReleasePutsItBackAndTheJumpLeavesTheAreaItWasDroppedOn)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& area = box(root, "Alvo", { 500, 500 }, { 150, 150 });
    area.add<Shape>();
    area.add<TriggerArea>();
    Node& piece = box(root, "Peca", { 100, 100 }, { 80, 80 });
    piece.add<Shape>();
    piece.add<Collider>();
    piece.add<DragSource>()->set_return_on_release(true);
    auto* log = piece.add<ExitLog>();
    s.engine.layout();

    std::string reason;
    ASSERT_TRUE(s.engine.input().drag_node(piece, area, &reason)) << reason;
    // Already back before any step has run: the return belongs to the release itself.
    EXPECT_EQ(piece.rect().anchored_position, (Vec2 { 100, 100 }));
    s.engine.step(1.0 / 60);
    // Back at 100 to 180, the piece no longer overlaps the area at 500 to 650. Exactly one exit is
    // expected, with dragging already over.
    EXPECT_EQ(log->exits, (std::vector<std::string> { "Alvo released" }));
}

TEST(DragSource, SwitchedOffItTakesNoDrag)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& piece = box(root, "Peca", { 100, 100 }, { 80, 80 });
    piece.add<Shape>();
    Node& target = box(root, "Alvo", { 500, 500 }, { 80, 80 });
    auto* drag = piece.add<DragSource>();
    drag->set_enabled(false);
    Probe probe;
    probe.listen(*drag);
    s.engine.layout();

    std::string reason;
    EXPECT_FALSE(s.engine.input().drag_node(piece, target, &reason));
    EXPECT_EQ(reason, "'Peca' cannot be dragged");
    auto& in = s.engine.input();
    // The same refusal through raw input: the press lands on the middle of Peca and moves 160 on
    // each axis, so distance cannot be why no drag begins.
    in.pointer_down({ 140, 140 });
    in.pointer_move({ 300, 300 });
    in.pointer_up({ 300, 300 });
    EXPECT_TRUE(probe.events.empty());
    EXPECT_EQ(piece.rect().anchored_position, (Vec2 { 100, 100 }));
}

TEST(DragSource, DesignGivesItsSettingsAndCallsWhichATemplateCopyKeeps)
{
    scene::Scene s;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // load_additive reads it.
    std::ofstream(s.dir + "/Pecas.json") << R"({
      "components": [ { "type": "ScreenScaler" } ],
      "controllers": [ { "type": "SampleTela" } ],
      "children": [
        { "name": "Peca", "rect": { "anchor": "top-left", "pos": [100, 100], "size": [80, 80] },
          "components": [ { "type": "Shape" },
            { "type": "DragSource", "return_on_release": true,
              "on_begin": [ { "controller": "SampleTela", "op": "Entrar" } ],
              "on_move": [ { "controller": "SampleTela", "op": "Medir", "arg": 1 } ],
              "on_end": [ { "controller": "SampleTela", "op": "Pontuar", "arg": 2 } ] } ] },
        { "name": "Alvo", "rect": { "anchor": "top-left", "pos": [500, 500], "size": [80, 80] } }
      ] })";
    std::string error;
    ASSERT_TRUE(s.engine.screens().load_additive("Pecas", &error)) << error;
    Node* root = s.engine.screens().root_of("Pecas");
    Node* piece = root->find_descendant("Peca");
    Node* copy = root->add_child(piece->clone());
    copy->set_name("Copia");
    auto* drag = copy->get<DragSource>();
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->return_on_release());
    s.engine.layout();

    std::string reason;
    ASSERT_TRUE(s.engine.input().drag_node(*copy, *root->find_descendant("Alvo"), &reason)) << reason;
    auto& calls = root->get<SampleTela>()->calls;
    // Only a minimum, as the number of moves is left open; it also guards the indexing below.
    // Begin must come first and end last.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "Entrar");
    EXPECT_EQ(calls[1], "Medir 1.000000");
    EXPECT_EQ(calls.back(), "Pontuar 2");
    EXPECT_EQ(copy->rect().anchored_position, (Vec2 { 100, 100 }));

    // One unknown setting fails the whole load, and the error names the node, the component and
    // the setting.
    std::ofstream(s.dir + "/Torta.json") << R"({"children":[{"name":"P","components":[{"type":"DragSource","volta":true}]}]})";
    EXPECT_FALSE(s.engine.screens().load_additive("Torta", &error));
    EXPECT_NE(error.find("node \"P\": DragSource: unknown setting \"volta\""), std::string::npos) << error;
}
