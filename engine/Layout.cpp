// The layout pass: world rects and scales, top-down, for every open screen.
//
// Layout groups write their children's rects (anchored to the parent's top
// left) instead of overriding the world rect, so a group switched off leaves
// the children exactly where it last put them.
#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

float canvas_scale(const ScreenScaler& s, Vec2 vp)
{
    if (s.reference().x <= 0 || s.reference().y <= 0 || vp.x <= 0 || vp.y <= 0)
        return 1;
    // Blending in log space keeps a half-way match fair to both axes.
    float lw = std::log2(vp.x / s.reference().x);
    float lh = std::log2(vp.y / s.reference().y);
    float m = std::clamp(s.match(), 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

// Fractions for the nine alignments: x along a row, y down the column.
Vec2 align_fraction(ChildAlign a)
{
    int i = static_cast<int>(a);
    int column = i % 3;
    int row = i / 3;
    return { static_cast<float>(column) * 0.5f, static_cast<float>(row) * 0.5f };
}

// A node's size in its parent's units.
Vec2 local_size(const RectTransform& r, Vec2 parent)
{
    return { parent.x * (r.anchor_max.x - r.anchor_min.x) + r.size.x, parent.y * (r.anchor_max.y - r.anchor_min.y) + r.size.y };
}

// Puts a child's top-left corner at `pos` (parent units from the parent's
// top left) with `size`, keeping its pivot. Writes only on change, so an
// idle screen does not count as changed.
void place(Node& n, Vec2 pos, Vec2 size)
{
    const RectTransform& r = std::as_const(n).rect();
    Vec2 zero {};
    Vec2 ap { pos.x + size.x * r.pivot.x, pos.y + size.y * r.pivot.y };
    if (r.anchor_min == zero && r.anchor_max == zero && r.anchored_position == ap && r.size == size)
        return;
    RectTransform& w = n.rect();
    w.anchor_min = zero;
    w.anchor_max = zero;
    w.anchored_position = ap;
    w.size = size;
}

bool takes_layout_slot(const Node& n) { return n.shown() && !n.queued_for_removal(); }

void arrange_vertical(Node& n, const VerticalLayout& v, Vec2 inner_parent)
{
    std::vector<Node*> kids;
    for (auto& c : n.children())
        if (takes_layout_slot(*c))
            kids.push_back(c.get());
    if (kids.empty())
        return;
    float inner_w = std::max(0.0f, inner_parent.x - v.padding().left - v.padding().right);
    float inner_h = std::max(0.0f, inner_parent.y - v.padding().top - v.padding().bottom);
    float gaps = v.spacing() * static_cast<float>(kids.size() - 1);
    float shared_h = std::max(0.0f, (inner_h - gaps) / static_cast<float>(kids.size()));

    std::vector<Vec2> sizes;
    float total = gaps;
    for (Node* k : kids) {
        Vec2 s = local_size(std::as_const(*k).rect(), inner_parent);
        if (v.control_width())
            s.x = inner_w;
        if (v.control_height())
            s.y = shared_h;
        sizes.push_back(s);
        total += s.y;
    }
    Vec2 f = align_fraction(v.align());
    float y = v.padding().top + (inner_h - total) * f.y;
    for (size_t i = 0; i < kids.size(); ++i) {
        float x = v.padding().left + (inner_w - sizes[i].x) * f.x;
        place(*kids[i], { x, y }, sizes[i]);
        y += sizes[i].y + v.spacing();
    }
}

void arrange_grid(Node& n, const GridLayout& g, Vec2 inner_parent)
{
    std::vector<Node*> kids;
    for (auto& c : n.children())
        if (takes_layout_slot(*c))
            kids.push_back(c.get());
    if (kids.empty())
        return;
    float inner_w = std::max(0.0f, inner_parent.x - g.padding().left - g.padding().right);
    float inner_h = std::max(0.0f, inner_parent.y - g.padding().top - g.padding().bottom);
    int count = static_cast<int>(kids.size());
    int cols = g.columns();
    if (cols <= 0) {
        float step = g.cell_size().x + g.spacing().x;
        cols = step > 0 ? static_cast<int>(std::floor((inner_w + g.spacing().x) / step + 1e-4f)) : count;
    }
    cols = std::clamp(cols, 1, count);
    int rows = (count + cols - 1) / cols;
    float block_w = cols * g.cell_size().x + (cols - 1) * g.spacing().x;
    float block_h = rows * g.cell_size().y + (rows - 1) * g.spacing().y;
    Vec2 f = align_fraction(g.align());
    float x0 = g.padding().left + (inner_w - block_w) * f.x;
    float y0 = g.padding().top + (inner_h - block_h) * f.y;
    for (int i = 0; i < count; ++i) {
        int col = i % cols, row = i / cols;
        place(*kids[static_cast<size_t>(i)], { x0 + col * (g.cell_size().x + g.spacing().x), y0 + row * (g.cell_size().y + g.spacing().y) },
            g.cell_size());
    }
}

void layout_node(Node& n, const Rect& parent, float parent_scale, Vec2 vp, bool root = false)
{
    const ScreenScaler* scaler = nullptr;
    const VerticalLayout* vertical = nullptr;
    const GridLayout* grid = nullptr;
    for (auto& c : n.components()) {
        Component* p = c.get();
        if (auto* s = dynamic_cast<ScreenScaler*>(p))
            scaler = s;
        else if (auto* v = dynamic_cast<VerticalLayout*>(p); v && v->enabled())
            vertical = v;
        else if (auto* g = dynamic_cast<GridLayout*>(p); g && g->enabled())
            grid = g;
    }

    const RectTransform& r = std::as_const(n).rect();
    if (scaler) {
        // A canvas covers the window whatever its parent is.
        n.set_world({ 0, 0, vp.x, vp.y }, canvas_scale(*scaler, vp));
    } else if (root) {
        // A root without a scaler covers the window at one pixel per unit.
        n.set_world({ 0, 0, vp.x, vp.y }, 1);
    } else {
        float s = parent_scale;
        float ax0 = parent.x + parent.w * r.anchor_min.x, ax1 = parent.x + parent.w * r.anchor_max.x;
        float ay0 = parent.y + parent.h * r.anchor_min.y, ay1 = parent.y + parent.h * r.anchor_max.y;
        float w = (ax1 - ax0) + r.size.x * s;
        float h = (ay1 - ay0) + r.size.y * s;
        float px = ax0 + (ax1 - ax0) * r.pivot.x + r.anchored_position.x * s;
        float py = ay0 + (ay1 - ay0) * r.pivot.y + r.anchored_position.y * s;
        w *= std::fabs(r.scale.x);
        h *= std::fabs(r.scale.y);
        // Children take the node's scale (one factor: the mean of a non-uniform one).
        float child_scale = r.scale.x == r.scale.y ? s * std::fabs(r.scale.x) : s * std::sqrt(std::fabs(r.scale.x * r.scale.y));
        n.set_world({ px - w * r.pivot.x, py - h * r.pivot.y, w, h }, child_scale);
    }

    if (vertical || grid) {
        float s = n.world_scale();
        Vec2 inner = s > 0 ? Vec2 { n.world_rect().w / s, n.world_rect().h / s } : Vec2 {};
        if (vertical)
            arrange_vertical(n, *vertical, inner);
        if (grid)
            arrange_grid(n, *grid, inner);
    }
    for (auto& c : n.children())
        layout_node(*c, n.world_rect(), n.world_scale(), vp);
}

}   // namespace

void Engine::layout()
{
    Vec2 vp = viewport();
    Rect window { 0, 0, vp.x, vp.y };
    for (Node* root : m_screens->roots())
        layout_node(*root, window, 1, vp, true);
}

}   // namespace engine
