#include "engine/Input.h"

#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <algorithm>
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
        if (auto* s = dynamic_cast<Shape*>(p); s && s->raycast)
            return true;
        if (auto* pic = dynamic_cast<Picture*>(p); pic && pic->raycast)
            return true;
        if (auto* t = dynamic_cast<Text*>(p); t && t->raycast)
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
        out.push_back({ &n, s ? s->sort_order : 0 });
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
    if (auto* b = owner->get<Button>(); b && b->pressed != pressed) {
        b->pressed = pressed && b->interactable();
        touch_scene();
    }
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

} // namespace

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

void Input::enter()
{
    if (InputField* f = InputField::focused_field())
        f->submit();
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

} // namespace engine
