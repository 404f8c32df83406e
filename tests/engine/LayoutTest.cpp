/*
 * Checks the world rectangles and scales that a layout pass gives to nodes, from plain anchors
 * through canvas scaling to vertical and grid layouts. The tests build a tree, call layout() and
 * compare results in window pixels, with y growing downwards. Changes to rects or layout settings
 * are followed by another layout() before the next comparison. Expected numbers are worked out by
 * hand from the window size, the reference size and the settings in the test.
 */
#include "tests/engine/SceneFixture.h"

using namespace engine;
using scene::box;
using scene::expect_rect;

namespace {

struct RectCase {
    // Also names the node that is looked up again after layout, so it has to be unique in the
    // table.
    const char* what;
    // size adds to the span between the anchors, and pos moves the pivot from its place in that
    // span. For "pivot off centre" the pivot lands at 360 + 20, 640; taking off a quarter of the
    // width 40 and the full height 40 gives 370, 600.
    Vec2 anchor_min, anchor_max, pivot, pos, size, scale;
    Rect want;   // at one pixel per unit, in a 720x1280 window
};

const RectCase kRectCases[] = {
    { "centred", { .5f, .5f }, { .5f, .5f }, { .5f, .5f }, { 0, 0 }, { 100, 100 }, { 1, 1 }, { 310, 590, 100, 100 } },
    { "top left", { 0, 0 }, { 0, 0 }, { 0, 0 }, { 10, 20 }, { 50, 60 }, { 1, 1 }, { 10, 20, 50, 60 } },
    { "bottom right, pivot at corner", { 1, 1 }, { 1, 1 }, { 1, 1 }, { -10, -10 }, { 100, 50 }, { 1, 1 }, { 610, 1220, 100, 50 } },
    { "stretched with margins", { 0, 0 }, { 1, 1 }, { .5f, .5f }, { 0, 0 }, { -20, -40 }, { 1, 1 }, { 10, 20, 700, 1240 } },
    { "top bar", { 0, 0 }, { 1, 0 }, { .5f, 0 }, { 0, 10 }, { 0, 80 }, { 1, 1 }, { 0, 10, 720, 80 } },
    { "scaled about centre", { .5f, .5f }, { .5f, .5f }, { .5f, .5f }, { 0, 0 }, { 100, 100 }, { 2, 2 }, { 260, 540, 200, 200 } },
    { "scaled about corner", { 0, 0 }, { 0, 0 }, { 0, 0 }, { 100, 100 }, { 100, 100 }, { .5f, .5f }, { 100, 100, 50, 50 } },
    { "pivot off centre", { .5f, .5f }, { .5f, .5f }, { .25f, 1 }, { 20, 0 }, { 40, 40 }, { 1, 1 }, { 370, 600, 40, 40 } },
};

}   // namespace

TEST(Layout, RectMathFollowsAnchorsPivotStretchAndScaleAtAnyCanvasScale)
{
    // The same design in a window of half the reference size lays out at half the pixels.
    for (float k : { 1.0f, 0.5f }) {
        scene::Scene s({ 720 * k, 1280 * k });
        Node& root = s.canvas("Screen");
        for (auto& c : kRectCases) {
            Node* n = root.create_child(c.what);
            auto& r = n->rect();
            r.anchor_min = c.anchor_min;
            r.anchor_max = c.anchor_max;
            r.pivot = c.pivot;
            r.anchored_position = c.pos;
            r.size = c.size;
            r.scale = c.scale;
        }
        s.engine.layout();
        for (auto& c : kRectCases) {
            Node* n = root.find_child(c.what);
            expect_rect(n->world_rect(), { c.want.x * k, c.want.y * k, c.want.w * k, c.want.h * k }, c.what);
            EXPECT_FLOAT_EQ(n->world_scale(), k * c.scale.x) << c.what;
        }
    }
}

TEST(Layout, ChildrenOfAScaledNodeTakeItsScale)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& parent = box(root, "Parent", { 100, 100 }, { 200, 200 });
    parent.rect().scale = { 2, 2 };
    // The offset is scaled as well as the size: x is 100 + 10 * 2 = 120 and y is 100 + 20 * 2 =
    // 140.
    Node& child = box(parent, "Child", { 10, 20 }, { 30, 40 });
    s.engine.layout();
    expect_rect(parent.world_rect(), { 100, 100, 400, 400 });
    expect_rect(child.world_rect(), { 120, 140, 60, 80 });
    EXPECT_FLOAT_EQ(child.world_scale(), 2);
}

TEST(Layout, CanvasScalerFitsWidthHeightOrALogBlend)
{
    // Match 0 takes the width ratio, 1 the height ratio, and values between blend their
    // logarithms. A 720x720 window has ratios 1 and 0.5625, so a half match gives 0.75, where a
    // plain average would give 0.78125.
    struct Case {
        Vec2 window, reference;
        float match, scale;
    } cases[] = {
        { { 360, 640 }, { 720, 1280 }, 0, 0.5f },
        { { 720, 720 }, { 720, 1280 }, 0, 1 },
        { { 720, 720 }, { 720, 1280 }, 1, 0.5625f },
        { { 720, 720 }, { 720, 1280 }, 0.5f, 0.75f },   // sqrt(1 * 0.5625)
        { { 1440, 1280 }, { 720, 1280 }, 1, 1 },
        { { 1440, 1280 }, { 720, 1280 }, 0, 2 },
    };
    for (auto& c : cases) {
        scene::Scene s(c.window);
        Node& root = s.canvas("Screen", 0, c.reference, c.match);
        s.engine.layout();
        EXPECT_NEAR(root.world_scale(), c.scale, 1e-5) << c.window.x << "x" << c.window.y << " match " << c.match;
        expect_rect(root.world_rect(), { 0, 0, c.window.x, c.window.y });
    }
}

TEST(Layout, NestedCanvasCoversTheWindowAndABareRootIsOnePixelPerUnit)
{
    scene::Scene s({ 360, 640 });
    Node& bare = s.screen("Bare");
    Node& small = box(bare, "Small", { 50, 50 }, { 10, 10 });
    Node* nested = small.create_child("Overlay");
    // The scaler sets this node against the window instead of its 10 by 10 parent: 360 / 720 gives
    // 0.5.
    nested->add<ScreenScaler>();
    s.engine.layout();
    expect_rect(bare.world_rect(), { 0, 0, 360, 640 });
    EXPECT_FLOAT_EQ(bare.world_scale(), 1);
    expect_rect(small.world_rect(), { 50, 50, 10, 10 });
    expect_rect(nested->world_rect(), { 0, 0, 360, 640 });
    EXPECT_FLOAT_EQ(nested->world_scale(), 0.5f);
}

TEST(Layout, VerticalLayoutStacksShownChildrenAndSwitchedOffTheyKeepTheirPlaces)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& list = box(root, "List", { 0, 0 }, { 400, 600 });
    auto* v = list.add<VerticalLayout>();
    // In the order left, right, top, bottom: children start at x 10, y 20 and get a width of 400 -
    // 10 - 10 = 380.
    v->set_padding({ 10, 10, 20, 0 });
    v->set_spacing(5);
    // Children start anywhere, with any anchors: the layout owns their rects.
    Node* a = list.create_child("A");
    a->rect().size = { 77, 50 };
    Node& b = box(list, "B", { 300, 300 }, { 10, 60 });
    Node& hidden = box(list, "Hidden", { 0, 0 }, { 10, 500 });
    // Takes neither its 500 of height nor a gap: B starts at 20 + 50 + 5 = 75 and C at 75 + 60 + 5
    // = 140.
    hidden.set_shown(false);
    Node& c = box(list, "C", { 0, 0 }, { 10, 70 });
    s.engine.layout();
    expect_rect(a->world_rect(), { 10, 20, 380, 50 }, "A");
    expect_rect(b.world_rect(), { 10, 75, 380, 60 }, "B");
    expect_rect(c.world_rect(), { 10, 140, 380, 70 }, "C");

    // Off: a new spacing, a list moved and a child shown change no child's place in the list.
    v->set_enabled(false);
    v->set_spacing(50);
    hidden.set_shown(true);
    list.rect().anchored_position = { 0, 100 };
    s.engine.layout();
    expect_rect(a->world_rect(), { 10, 120, 380, 50 }, "A off");
    expect_rect(b.world_rect(), { 10, 175, 380, 60 }, "B off");
    expect_rect(c.world_rect(), { 10, 240, 380, 70 }, "C off");
}

TEST(Layout, VerticalLayoutAlignsAndSharesHeight)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& list = box(root, "List", { 0, 0 }, { 400, 600 });
    auto* v = list.add<VerticalLayout>();
    v->set_padding({ 10, 10, 20, 0 });
    v->set_spacing(5);
    v->set_align(ChildAlign::MiddleCenter);
    // Children keep their own widths, so each is centred on its own in the 380 inside: A starts at
    // 10 + (380 - 100) / 2 = 150.
    v->set_control_width(false);
    Node& a = box(list, "A", { 0, 0 }, { 100, 50 });
    Node& b = box(list, "B", { 0, 0 }, { 200, 60 });
    Node& c = box(list, "C", { 0, 0 }, { 380, 70 });
    s.engine.layout();
    // Block of 190 in an inner height of 580, from y = 20.
    expect_rect(a.world_rect(), { 150, 215, 100, 50 }, "A");
    expect_rect(b.world_rect(), { 100, 270, 200, 60 }, "B");
    expect_rect(c.world_rect(), { 10, 335, 380, 70 }, "C");

    // Three equal shares of what the two gaps leave: (580 - 10) / 3 = 190, whatever heights the
    // children had. C starts at 20 + 2 * 195 = 410.
    v->set_control_height(true);
    v->set_align(ChildAlign::UpperLeft);
    s.engine.layout();
    expect_rect(a.world_rect(), { 10, 20, 100, 190 }, "A shared");
    expect_rect(c.world_rect(), { 10, 410, 380, 190 }, "C shared");
}

TEST(Layout, GridPlacesChildrenInCellsWithInsetsSpacingAndColumns)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& grid_node = box(root, "Grid", { 0, 0 }, { 500, 400 });
    auto* g = grid_node.add<GridLayout>();
    g->set_cell_size({ 100, 50 });
    g->set_spacing({ 10, 5 });
    g->set_padding({ 20, 0, 30, 0 });
    g->set_columns(3);
    std::vector<Node*> kids;
    for (int i = 0; i < 5; ++i)
        kids.push_back(&box(grid_node, "K" + std::to_string(i), { 0, 0 }, { 1, 1 }));
    s.engine.layout();
    // Columns step by 100 + 10 and rows by 50 + 5 from the inset 20,30; the fourth child wraps to
    // the next row.
    Rect fixed[] = { { 20, 30, 100, 50 }, { 130, 30, 100, 50 }, { 240, 30, 100, 50 }, { 20, 85, 100, 50 }, { 130, 85, 100, 50 } };
    for (int i = 0; i < 5; ++i)
        expect_rect(kids[i]->world_rect(), fixed[i], "fixed columns " + std::to_string(i));

    // As many columns as fit in the inner width of 480: four.
    g->set_columns(0);
    s.engine.layout();
    expect_rect(kids[3]->world_rect(), { 350, 30, 100, 50 }, "fitted 3");
    expect_rect(kids[4]->world_rect(), { 20, 85, 100, 50 }, "fitted 4");

    // Switched off, the cells stay where they were.
    g->set_enabled(false);
    g->set_cell_size({ 400, 114 });
    kids[0]->set_shown(false);
    s.engine.layout();
    expect_rect(kids[4]->world_rect(), { 20, 85, 100, 50 }, "off");
}

TEST(Layout, GridAlignsTheBlockOfUsedColumns)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& grid_node = box(root, "Grid", { 0, 0 }, { 500, 400 });
    auto* g = grid_node.add<GridLayout>();
    g->set_cell_size({ 100, 50 });
    g->set_spacing({ 10, 5 });
    g->set_padding({ 20, 0, 0, 0 });
    g->set_columns(3);
    // The unused third column is left out of the block; with it the first cell would start at 20 +
    // (480 - 320) / 2 = 100 instead of 155.
    g->set_align(ChildAlign::UpperCenter);
    Node& a = box(grid_node, "A", { 0, 0 }, { 1, 1 });
    Node& b = box(grid_node, "B", { 0, 0 }, { 1, 1 });
    s.engine.layout();
    // Two used columns of 210 centred in 480.
    expect_rect(a.world_rect(), { 155, 0, 100, 50 });
    expect_rect(b.world_rect(), { 265, 0, 100, 50 });
}

TEST(Layout, AnUnchangedScreenLaysOutWithoutCountingAsChanged)
{
    scene::Scene s;
    Node& root = s.canvas("Screen");
    Node& list = box(root, "List", { 0, 0 }, { 400, 600 });
    list.add<VerticalLayout>();
    box(list, "A", { 0, 0 }, { 10, 50 });
    list.create_child("Grid")->add<GridLayout>();
    s.engine.layout();
    // Read after the first pass, which does move the children. The second pass finds the same
    // places again and must leave the counter alone.
    uint64_t before = g_scene_changes;
    s.engine.layout();
    EXPECT_EQ(g_scene_changes, before);
}
