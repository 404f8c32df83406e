#include "engine/Input.h"

#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

// Movement, in window pixels, after which a press is a drag.
constexpr float kDragThreshold = 8;
// Pointer steps of a scripted drag.
constexpr int kDragSteps = 8;

bool is_canvas(const Node& n) { return n.get<ScreenScaler>() != nullptr; }

bool takes_raycast(const Node& n)
{
    for (auto& c : n.components()) {
        if (!c->enabled())
            continue;
        Component* p = c.get();
        if (auto* s = dynamic_cast<Shape*>(p); s && s->raycast())
            return true;
        if (auto* pic = dynamic_cast<Picture*>(p); pic && pic->raycast())
            return true;
        if (auto* t = dynamic_cast<Text*>(p); t && t->raycast())
            return true;
        if (dynamic_cast<InputField*>(p))
            return true;
    }
    return false;
}

struct Canvas {
    Node* node;
    int order;
};

void gather_canvases(Node& n, bool root, std::vector<Canvas>& out)
{
    if (!n.shown() || n.queued_for_removal())
        return;
    auto* s = n.get<ScreenScaler>();
    if (root || s)
        out.push_back({ &n, s ? s->sort_order() : 0 });
    for (auto& c : n.children())
        gather_canvases(*c, false, out);
}

// Topmost raycast target within one canvas, nested canvases left out.
Node* hit_in(Node& n, Vec2 p, bool top)
{
    if (!n.shown() || n.queued_for_removal() || (!top && is_canvas(n)))
        return nullptr;
    auto& kids = n.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Node* h = hit_in(**it, p, false))
            return h;
    if (takes_raycast(n) && n.world_rect().contains(p))
        return &n;
    return nullptr;
}

// The node (n or an ancestor) whose Button or InputField takes a tap.
Node* tap_owner(Node* n)
{
    for (; n; n = n->parent()) {
        if (auto* b = n->get<Button>(); b && b->enabled())
            return n;
        if (auto* f = n->get<InputField>(); f && f->enabled())
            return n;
    }
    return nullptr;
}

Node* drag_owner(Node* n)
{
    for (; n; n = n->parent())
        for (auto& c : n->components())
            if (c->enabled() && c->wants_drag())
                return n;
    return nullptr;
}

bool inside(const Node* owner, const Node* hit) { return owner && hit && (owner == hit || owner->is_ancestor_of(hit)); }

void set_pressed(Node* owner, bool pressed)
{
    if (!owner)
        return;
    if (auto* b = owner->get<Button>(); b && b->pressed() != pressed)
        b->set_pressed(pressed && b->interactable());
}

// Runs f on every enabled component of n, stopping if n goes away.
template<class F> void each_component(Node& n, F f)
{
    std::vector<Component*> comps;
    for (auto& c : n.components())
        comps.push_back(c.get());
    NodeRef self(&n);
    for (Component* c : comps) {
        if (!self)
            return;
        if (c->enabled())
            f(*c);
    }
}

void fail(std::string* reason, std::string why)
{
    if (reason)
        *reason = std::move(why);
}

// ---------------------------------------------------------------- focus helpers
// Space around the focused node, and the ring's width, in its design units.
constexpr float kRingGap = 6;
constexpr float kRingWidth = 5;
constexpr Color kRingColor { 245, 158, 11, 255 };   // amber: seen on white and on the blue header

bool focusable_here(const Node& n)
{
    if (auto* b = n.get<Button>(); b && b->enabled())
        return b->interactable();
    if (auto* f = n.get<InputField>(); f && f->enabled())
        return f->interactable();
    return false;
}

// Buttons and fields of one canvas in drawing order, nested canvases left out.
void gather_focusables(Node& n, bool top, std::vector<Node*>& out)
{
    if (!n.shown() || n.queued_for_removal() || (!top && is_canvas(n)))
        return;
    if (focusable_here(n))
        out.push_back(&n);
    for (auto& c : n.children())
        gather_focusables(*c, false, out);
}

int depth_of(const Node* n)
{
    int d = 0;
    for (; n; n = n->parent())
        ++d;
    return d;
}

struct Placed {
    Node* node;   // none: where the focus was before its node went away
    Rect rect;
};

// Top to bottom, then left to right: rects whose centre lies within the
// first one's height make one row.
void sort_reading(std::vector<Placed>& v)
{
    std::stable_sort(v.begin(), v.end(), [](const Placed& a, const Placed& b) { return a.rect.centre().y < b.rect.centre().y; });
    for (size_t i = 0; i < v.size();) {
        const Rect& first = v[i].rect;
        size_t j = i + 1;
        while (j < v.size() && v[j].rect.centre().y <= first.y + first.h)
            ++j;
        std::stable_sort(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(j),
            [](const Placed& a, const Placed& b) { return a.rect.centre().x < b.rect.centre().x; });
        i = j;
    }
}

}   // namespace

std::optional<Key> key_from_name(std::string_view name)
{
    static const std::pair<std::string_view, Key> names[] = {
        { "Tab", Key::Tab },
        { "Shift+Tab", Key::ShiftTab },
        { "Enter", Key::Enter },
        { "Space", Key::Space },
        { "Escape", Key::Escape },
        { "Back", Key::Back },
        { "Left", Key::Left },
        { "Right", Key::Right },
        { "Up", Key::Up },
        { "Down", Key::Down },
    };
    for (auto& [n, k] : names)
        if (n == name)
            return k;
    return std::nullopt;
}

Input::Input(Engine& e)
    : m_engine(e)
{
}

Input::~Input() = default;

void Input::cancel_press()
{
    if (m_dragging)
        if (Node* t = m_drag_target.get())
            each_component(*t, [&](Component& c) { c.on_drag_end(m_last_pos); });
    set_pressed(m_pressed.get(), false);
    m_pressed = NodeRef();
    m_drag_target = NodeRef();
    m_down = false;
    m_dragging = false;
}

Node* Input::hit(Vec2 p) const
{
    std::vector<Canvas> canvases;
    for (Node* r : m_engine.screens().roots())
        gather_canvases(*r, true, canvases);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas& a, const Canvas& b) { return a.order < b.order; });
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (Node* h = hit_in(*it->node, p, true))
            return h;
    return nullptr;
}

void Input::pointer_down(Vec2 p)
{
    // A press whose release never came is dropped, not finished.
    if (m_down)
        cancel_press();
    Node* h = hit(p);
    Node* owner = tap_owner(h);
    m_down = true;
    m_dragging = false;
    m_press_pos = m_last_pos = p;
    m_pressed = NodeRef(owner);
    m_drag_target = NodeRef(drag_owner(h));
    // A finger takes over from the keys: no ring until they are used again.
    m_focus = NodeRef();
    m_had_focus = false;
    // Pressing anywhere but the field with the keyboard ends its editing.
    if (InputField* f = InputField::focused_field(); f && f->node() != owner)
        f->blur();
    set_pressed(owner, true);
}

void Input::pointer_move(Vec2 p)
{
    if (!m_down)
        return;
    if (!m_dragging) {
        Vec2 d = p - m_press_pos;
        if (m_drag_target && std::hypot(d.x, d.y) > kDragThreshold) {
            m_dragging = true;
            set_pressed(m_pressed.get(), false);
            m_pressed = NodeRef();
            Vec2 start = m_press_pos;
            each_component(*m_drag_target, [&](Component& c) { c.on_drag_begin(start); });
        } else {
            // The pressed look follows the finger in and out of the button.
            if (Node* owner = m_pressed.get())
                set_pressed(owner, inside(owner, hit(p)));
            return;
        }
    }
    Vec2 delta = p - m_last_pos;
    m_last_pos = p;
    if (Node* t = m_drag_target.get())
        each_component(*t, [&](Component& c) { c.on_drag(p, delta); });
}

void Input::pointer_up(Vec2 p)
{
    if (!m_down)
        return;
    m_down = false;
    if (m_dragging) {
        m_dragging = false;
        NodeRef target = m_drag_target;
        m_drag_target = NodeRef();
        if (Node* t = target.get())
            each_component(*t, [&](Component& c) { c.on_drag_end(p); });
        return;
    }
    m_drag_target = NodeRef();
    Node* owner = m_pressed.get();
    m_pressed = NodeRef();
    if (!owner)
        return;
    set_pressed(owner, false);
    // A tap counts only when the finger is lifted over what it pressed.
    if (!inside(owner, hit(p)))
        return;
    if (auto* b = owner->get<Button>(); b && b->enabled()) {
        b->click();
        return;
    }
    if (auto* f = owner->get<InputField>(); f && f->enabled())
        f->focus();
}

void Input::text(const std::string& utf8)
{
    if (InputField* f = InputField::focused_field())
        f->insert_text(utf8);
}

void Input::backspace()
{
    if (InputField* f = InputField::focused_field())
        f->backspace();
}

// ---------------------------------------------------------------- focus
namespace {
// A press at the centre would land on n itself, inside the window.
bool reachable(const Input& in, const Engine& e, Node& n)
{
    if (!n.shown_in_tree() || n.queued_for_removal() || !focusable_here(n))
        return false;
    Vec2 c = n.world_rect().centre();
    Vec2 vp = e.viewport();
    if (c.x < 0 || c.y < 0 || c.x >= vp.x || c.y >= vp.y)
        return false;
    return tap_owner(in.hit(c)) == &n;
}

// What keys can reach now, in drawing order: the topmost canvas with any.
std::vector<Node*> reachable_now(const Input& in, Engine& e)
{
    std::vector<Canvas> canvases;
    for (Node* r : e.screens().roots())
        gather_canvases(*r, true, canvases);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas& a, const Canvas& b) { return a.order < b.order; });
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<Node*> all, out;
        gather_focusables(*it->node, true, all);
        for (Node* n : all)
            if (reachable(in, e, *n))
                out.push_back(n);
        if (!out.empty())
            return out;
    }
    return {};
}
}

Node* Input::focused() const
{
    if (InputField* f = InputField::focused_field())
        return f->node();
    Node* n = m_focus.get();
    return n && reachable(*this, m_engine, *n) ? n : nullptr;
}

std::vector<Node*> Input::focus_order() const
{
    m_engine.layout();
    std::vector<Placed> placed;
    for (Node* n : reachable_now(*this, m_engine))
        placed.push_back({ n, n->world_rect() });
    sort_reading(placed);
    std::vector<Node*> out;
    for (auto& p : placed)
        out.push_back(p.node);
    return out;
}

void Input::move_focus(Node* to)
{
    if (!to)
        return;
    NodeRef target(to);
    if (auto* f = to->get<InputField>(); f && f->enabled() && !to->get<Button>()) {
        f->focus();   // the field that had the keyboard ends its edit
    } else if (InputField* editing = InputField::focused_field()) {
        editing->blur();
    }
    if (!target)
        return;
    m_focus = target;
    m_focus_rect = to->world_rect();
    m_had_focus = true;
    touch_scene();
}

Node* Input::step_focus(bool back)
{
    m_engine.layout();
    std::vector<Placed> placed;
    for (Node* n : reachable_now(*this, m_engine))
        placed.push_back({ n, n->world_rect() });
    if (placed.empty())
        return nullptr;
    Node* cur = focused();
    // A focused node that is still shown but out of reach (a piece already
    // placed, a button waiting for the feedback to end): Tab goes on from its
    // place. Once it is hidden or gone (another panel, another screen), from
    // the top.
    Node* old = m_focus.get();
    bool from_place = !cur && m_had_focus && old && old->shown_in_tree();
    if (cur)
        m_focus_rect = cur->world_rect();
    if (from_place)
        placed.push_back({ nullptr, m_focus_rect });
    sort_reading(placed);
    auto at = std::find_if(placed.begin(), placed.end(), [&](const Placed& p) { return cur ? p.node == cur : p.node == nullptr; });
    long n = static_cast<long>(placed.size());
    long i = at == placed.end() ? (back ? 0 : -1) : at - placed.begin();
    for (long k = 1; k <= n; ++k) {
        long j = ((i + (back ? -k : k)) % n + n) % n;
        if (placed[j].node)
            return placed[j].node;
    }
    return nullptr;
}

Node* Input::spatial_focus(Vec2 dir)
{
    Node* cur = focused();
    if (!cur && !(m_had_focus && m_focus && m_focus->shown_in_tree()))
        return step_focus(false);
    m_engine.layout();
    Vec2 from = cur ? cur->world_rect().centre() : m_focus_rect.centre();
    Node* best = nullptr;
    float best_score = 0;
    for (Node* n : reachable_now(*this, m_engine)) {
        if (n == cur)
            continue;
        Vec2 d = n->world_rect().centre() - from;
        float along = d.x * dir.x + d.y * dir.y;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        if (along < 1)
            continue;
        // Straight ahead beats nearer but off to the side.
        float score = along + 2 * across;
        if (!best || score < best_score) {
            best = n;
            best_score = score;
        }
    }
    return best;
}

bool Input::key(Key k)
{
    switch (k) {
    case Key::Tab:
    case Key::ShiftTab: {
        Node* to = step_focus(k == Key::ShiftTab);
        move_focus(to);
        return to != nullptr;
    }
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
        Vec2 dir = k == Key::Left ? Vec2 { -1, 0 } : k == Key::Right ? Vec2 { 1, 0 }
            : k == Key::Up                                           ? Vec2 { 0, -1 }
                                                                     : Vec2 { 0, 1 };
        Node* to = spatial_focus(dir);
        move_focus(to);
        return to != nullptr;
    }
    case Key::Enter:
    case Key::Space: {
        if (InputField* f = InputField::focused_field()) {
            if (k == Key::Space)
                return false;   // a blank, typed through text()
            NodeRef main = f->submit_button();
            f->submit();
            if (Node* b = main.get())
                if (auto* btn = b->get<Button>())
                    btn->click();
            return true;
        }
        if (Node* n = focused()) {
            if (auto* b = n->get<Button>(); b && b->enabled()) {
                b->click();
                return true;
            }
            if (auto* f = n->get<InputField>()) {
                f->focus();
                return true;
            }
        }
        if (k == Key::Enter) {
            m_engine.layout();
            for (Node* n : reachable_now(*this, m_engine))
                if (auto* b = n->get<Button>(); b && b->enabled() && b->default_action()) {
                    b->click();
                    return true;
                }
        }
        return false;
    }
    case Key::Escape:
    case Key::Back: {
        bool ended = false;
        if (InputField* f = InputField::focused_field()) {
            f->blur();
            ended = true;
        }
        m_engine.layout();
        // The innermost one: a panel's own close button before the screen's back arrow.
        Node* best = nullptr;
        for (Node* n : reachable_now(*this, m_engine))
            if (auto* b = n->get<Button>(); b && b->enabled() && b->cancel())
                if (!best || depth_of(n) >= depth_of(best))
                    best = n;
        if (best) {
            best->get<Button>()->click();
            return true;
        }
        return ended;
    }
    }
    return false;
}

Node* Input::focus_ring()
{
    // A field shows the keyboard by its caret and its frame (the design's).
    Node* n = focused();
    if (!n || n->get<InputField>())
        return nullptr;
    if (!m_ring) {
        m_ring = std::make_unique<Node>("FocusRing");
        m_ring->add<ScreenScaler>()->set_sort_order(INT_MAX);
        auto* s = m_ring->add<Shape>();
        s->set_fill({ 0, 0, 0, 0 });
        s->set_outline(kRingColor);
        s->set_outline_width(kRingWidth);
        s->set_raycast(false);
    }
    float scale = std::max(n->world_scale(), 0.01f);
    float gap = kRingGap * scale;
    Rect r = n->world_rect();
    r = { r.x - gap, r.y - gap, r.w + 2 * gap, r.h + 2 * gap };
    auto* ring = m_ring->get<Shape>();
    const Shape* own = n->get<Shape>();
    ring->set_circle(own && own->circle());
    // The ring follows the node's corners, kept to what fits its size.
    float half = std::min(n->world_rect().w, n->world_rect().h) / 2 / scale;
    ring->set_radius((own ? std::min(own->radius(), half) : 0) + kRingGap);
    m_ring->set_world(r, scale);
    return m_ring.get();
}

bool Input::tap_node(Node& n, std::string* reason)
{
    if (!n.shown_in_tree()) {
        fail(reason, "'" + n.name() + "' is not shown");
        return false;
    }
    Node* owner = tap_owner(&n);
    if (!owner) {
        fail(reason, "'" + n.name() + "' is not in a button or input field");
        return false;
    }
    Button* button = owner->get<Button>();
    if (button && !button->enabled())
        button = nullptr;
    InputField* field = button ? nullptr : owner->get<InputField>();
    if (button ? !button->interactable() : !field->interactable()) {
        fail(reason, "'" + owner->name() + "' is not interactable");
        return false;
    }
    m_engine.layout();
    Vec2 c = n.world_rect().centre();
    if (inside(owner, hit(c)) && tap_owner(hit(c)) == owner) {
        pointer_down(c);
        pointer_up(c);
        return true;
    }
    // Covered or not itself a raycast target: do what the tap means.
    if (field) {
        if (InputField* other = InputField::focused_field(); other && other != field)
            other->blur();
        field->focus();
    } else {
        button->click();
    }
    return true;
}

bool Input::drag_node(Node& piece, Node& target, std::string* reason)
{
    if (!piece.shown_in_tree()) {
        fail(reason, "'" + piece.name() + "' is not shown");
        return false;
    }
    if (!target.shown_in_tree()) {
        fail(reason, "'" + target.name() + "' is not shown");
        return false;
    }
    m_engine.layout();
    Vec2 from = piece.world_rect().centre();
    Vec2 to = target.world_rect().centre();
    pointer_down(from);
    if (!m_drag_target || (!inside(m_drag_target.get(), &piece) && !inside(&piece, m_drag_target.get()))) {
        cancel_press();
        fail(reason, "'" + piece.name() + "' cannot be dragged");
        return false;
    }
    // One frame per step, as a finger takes time: trigger areas the piece
    // passes over see it there before it is released.
    for (int i = 1; i <= kDragSteps; ++i) {
        float k = static_cast<float>(i) / kDragSteps;
        pointer_move(from + (to - from) * k);
        m_engine.step(1.0 / 60);
    }
    pointer_up(to);
    m_engine.layout();
    return true;
}

}   // namespace engine
