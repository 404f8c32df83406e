// The engine's built-in components.
//
// Sections: Shape · Text · Picture · Button · InputField · VerticalLayout ·
// GridLayout · ScreenScaler · DragSource · Collider · TriggerArea · SoundPlayer
//
// Drawing order is sibling order; a node draws its Shape, then its Picture,
// then its Text, then its children.
#pragma once

#include "engine/Node.h"
#include "engine/Services.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Renderer;

void touch_scene();   // something visible changed: the next frame is drawn

// A component's setter: a real change draws the next frame, the same value
// again leaves an idle screen idle.
template<class V, class W> void set_shown(V& field, W&& value)
{
    if (field == value)
        return;
    field = std::forward<W>(value);
    touch_scene();
}

// What a design may set on a component (engine/ComponentSettings.h).
template<class T> class ComponentBuilder;

// A call bound with a design: an operation of a controller on a node, with
// an optional fixed argument. Copied with templates, unlike code callbacks.
struct BoundCall {
    NodeRef target;
    std::string controller;   // controller type name on the target node
    std::string op;
    // Fixed argument: none, a node, a text, a number or a flag. With none, an
    // event's own value (an input field's text) is passed where the op takes one.
    enum class Kind { None,
        Node,
        Text,
        Number,
        Flag } kind { Kind::None };
    NodeRef node_arg;
    std::string text_arg;
    double number_arg { 0 };
    bool flag_arg { false };
};

// A list of bound calls plus code callbacks.
template<class... Args>
struct Event {
    std::vector<BoundCall> bound;
    std::vector<std::function<void(Args...)>> listeners;
    Event() = default;
    // A copy (a template copy of the component) takes the design's calls
    // only: code callbacks belong to the object that added them.
    Event(const Event& o)
        : bound(o.bound)
    {
    }
    Event& operator=(const Event& o)
    {
        bound = o.bound;
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    void add(std::function<void(Args...)> f) { listeners.push_back(std::move(f)); }
    void clear_listeners() { listeners.clear(); }
    void remap(const NodeMap& m)
    {
        for (auto& b : bound) {
            b.target.remap(m);
            b.node_arg.remap(m);
        }
    }
};
// Invokes the bound calls (through the controller registry) and the callbacks.
void fire(const Event<>& e);
void fire(const Event<std::string>& e, const std::string& value);

// ---------------------------------------------------------------- Shape
class Shape : public ComponentOf<Shape> {
public:
    std::string_view type_name() const override { return "Shape"; }
    static void describe(ComponentBuilder<Shape>&);
    Color fill { 255, 255, 255, 255 };
    float radius { 0 };   // corner radius in design units
    bool circle { false };
    Color outline { 0, 0, 0, 0 };
    float outline_width { 0 };
    bool raycast { true };   // blocks and receives pointer input
    void set_fill(Color c) { set_shown(fill, c); }
    void set_radius(float r) { set_shown(radius, r); }
    void set_circle(bool c) { set_shown(circle, c); }
    void set_outline(Color c) { set_shown(outline, c); }
    void set_outline_width(float w) { set_shown(outline_width, w); }
    void set_raycast(bool r) { set_shown(raycast, r); }
};

// ---------------------------------------------------------------- Text
enum class HAlign {
    Left,
    Center,
    Right,
};
enum class VAlign {
    Top,
    Middle,
    Bottom,
};

// Where a text must fit, in window pixels.
struct TextBox {
    float width { 0 };            // 0 or less: no limit
    float height { 0 };           // 0 or less: no limit
    float pixel_size { 0 };       // as designed
    float min_pixel_size { 0 };   // the smallest it may shrink to
    bool wrap { true };
    bool bold { false };
    bool operator==(const TextBox&) const = default;
};

// How a text is drawn in its box: its pixel size and its lines.
struct TextFit {
    float pixel_size { 0 };
    std::vector<std::string> lines;
    bool cut { false };   // the last resort was taken: the text ends in "…"
};

// Extent of one line at a pixel size (Renderer::measure_text).
using MeasureText = std::function<Vec2(const std::string& utf8, float pixel_size, bool bold)>;

// A text fits its box in this order: at the designed size (wrapped at spaces
// where the design allows it), else at the largest smaller size down to the
// minimum, else at the minimum with over-long words broken and the lines the
// box cannot hold dropped, the last one ending in "…". Cuts fall between code
// points. A line is as tall as the measurer says; the last one needs only its
// pixel size, since the space below the descenders stays empty.
TextFit fit_text(const std::string& utf8, const TextBox& box, const MeasureText& measure);

class Text : public ComponentOf<Text> {
public:
    std::string_view type_name() const override { return "Text"; }
    static void describe(ComponentBuilder<Text>&);
    const std::string& text() const { return m_text; }
    void set_text(std::string t) { set_shown(m_text, std::move(t)); }
    float font_size { 28 };      // design units
    float min_font_size { 0 };   // design units it may shrink to; 0: font_size
    bool bold { false };
    Color color { 30, 30, 30, 255 };
    HAlign halign { HAlign::Center };
    VAlign valign { VAlign::Middle };
    bool wrap { true };
    bool raycast { false };
    void set_font_size(float s) { set_shown(font_size, s); }
    void set_min_font_size(float s) { set_shown(min_font_size, s); }
    void set_bold(bool b) { set_shown(bold, b); }
    void set_color(Color c) { set_shown(color, c); }
    void set_halign(HAlign a) { set_shown(halign, a); }
    void set_valign(VAlign a) { set_shown(valign, a); }
    void set_wrap(bool w) { set_shown(wrap, w); }
    void set_raycast(bool r) { set_shown(raycast, r); }

    // fit_text for this text, kept until the text or the box changes.
    const TextFit& fitted(const TextBox& box, const MeasureText& measure) const;

private:
    std::string m_text;
    mutable std::string m_fit_text;
    mutable TextBox m_fit_box;
    mutable TextFit m_fit;
    mutable bool m_fit_valid { false };
};

// ---------------------------------------------------------------- Picture
class Picture : public ComponentOf<Picture> {
public:
    std::string_view type_name() const override { return "Picture"; }
    static void describe(ComponentBuilder<Picture>&);
    std::shared_ptr<Image> image;   // none: a plain coloured rectangle
    std::string asset;              // design-given picture file under assets/
    Color color { 255, 255, 255, 255 };
    float fill_amount() const { return m_fill; }
    void set_fill_amount(float f);   // kept within 0..1; fills from the left
    bool preserve_aspect { false };
    bool raycast { true };
    void set_image(std::shared_ptr<Image> img) { set_shown(image, std::move(img)); }
    void set_asset(std::string a) { set_shown(asset, std::move(a)); }
    void set_color(Color c) { set_shown(color, c); }
    void set_preserve_aspect(bool p) { set_shown(preserve_aspect, p); }
    void set_raycast(bool r) { set_shown(raycast, r); }
    // The image to draw: the one set, else the design's asset, loaded once
    // (a cache: nothing on screen changes).
    const std::shared_ptr<Image>& loaded_image(Renderer& r);
    // Sets the node's size to the picture's own pixel size.
    void set_native_size();

private:
    float m_fill { 1 };
};

// ---------------------------------------------------------------- Button
class Button : public ComponentOf<Button> {
public:
    std::string_view type_name() const override { return "Button"; }
    static void describe(ComponentBuilder<Button>&);
    bool interactable() const { return m_interactable; }
    void set_interactable(bool i) { set_shown(m_interactable, i); }
    Event<> on_click;
    // Tints of the node's Shape or Picture by state; alpha 0 = keep the design colour.
    Color pressed_tint { 0, 0, 0, 40 };
    Color disabled_tint { 255, 255, 255, 120 };
    bool pressed { false };
    // Keys that press it while it can be reached (see Input::key): Escape and
    // Back press a `cancel` button (closing its popup or panel), Enter with
    // nothing focused presses a `default` one (the OK of a popup).
    bool cancel { false };
    bool default_action { false };
    void set_pressed_tint(Color c) { set_shown(pressed_tint, c); }
    void set_disabled_tint(Color c) { set_shown(disabled_tint, c); }
    void set_pressed(bool p) { set_shown(pressed, p); }
    void set_cancel(bool c) { set_shown(cancel, c); }
    void set_default_action(bool d) { set_shown(default_action, d); }
    void click();   // what a finished tap does, when interactable
    void remap(const NodeMap& m) override { on_click.remap(m); }

private:
    bool m_interactable { true };
};

// ---------------------------------------------------------------- InputField
class InputField : public ComponentOf<InputField> {
public:
    std::string_view type_name() const override { return "InputField"; }
    static void describe(ComponentBuilder<InputField>&);
    const std::string& text() const { return m_text; }
    // Sets the text and fires on_value_changed (as typing would).
    void set_text(std::string t);
    // Sets the text without firing anything.
    void set_text_silently(std::string t) { set_shown(m_text, std::move(t)); }
    bool password { false };
    std::string placeholder;
    float font_size { 28 };
    Color color { 30, 30, 30, 255 };
    Color placeholder_color { 150, 150, 150, 255 };
    HAlign halign { HAlign::Left };
    int character_limit { 0 };   // 0 = none
    void set_password(bool p) { set_shown(password, p); }
    void set_placeholder(std::string p) { set_shown(placeholder, std::move(p)); }
    void set_font_size(float s) { set_shown(font_size, s); }
    void set_color(Color c) { set_shown(color, c); }
    void set_placeholder_color(Color c) { set_shown(placeholder_color, c); }
    void set_halign(HAlign a) { set_shown(halign, a); }
    void set_character_limit(int n) { set_shown(character_limit, n); }
    bool interactable() const { return m_interactable; }
    void set_interactable(bool i)
    {
        if (i == m_interactable)
            return;   // not focused while it cannot be used
        m_interactable = i;
        if (!i)
            m_focused = false;
        touch_scene();
    }
    bool focused() const { return m_focused; }
    void focus();
    void blur();
    Event<std::string> on_value_changed;
    Event<std::string> on_end_edit;
    // The button Enter in this field presses: the screen's main action.
    NodeRef submit_button;
    void set_submit_button(NodeRef b) { submit_button = std::move(b); }
    // Keyboard input while focused.
    void insert_text(const std::string& utf8);
    void backspace();
    void submit();
    void remap(const NodeMap& m) override
    {
        on_value_changed.remap(m);
        on_end_edit.remap(m);
        submit_button.remap(m);
    }
    static InputField* focused_field();

private:
    std::string m_text;
    bool m_interactable { true };
    bool m_focused { false };
};

// ---------------------------------------------------------------- layouts
struct Insets {
    float left { 0 }, right { 0 }, top { 0 }, bottom { 0 };
    bool operator==(const Insets&) const = default;
};

enum class ChildAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Stacks the shown children top to bottom. Switched off (set_enabled(false)),
// the children keep the places it gave them.
class VerticalLayout : public ComponentOf<VerticalLayout> {
public:
    std::string_view type_name() const override { return "VerticalLayout"; }
    static void describe(ComponentBuilder<VerticalLayout>&);
    float spacing { 0 };
    Insets padding;
    ChildAlign align { ChildAlign::UpperCenter };
    bool control_width { true };     // children take the inner width
    bool control_height { false };   // children share the inner height
    void set_spacing(float s) { set_shown(spacing, s); }
    void set_padding(Insets p) { set_shown(padding, p); }
    void set_align(ChildAlign a) { set_shown(align, a); }
    void set_control_width(bool c) { set_shown(control_width, c); }
    void set_control_height(bool c) { set_shown(control_height, c); }
};

// Places the shown children in cells, row by row, `columns` per row
// (0: as many as fit).
class GridLayout : public ComponentOf<GridLayout> {
public:
    std::string_view type_name() const override { return "GridLayout"; }
    static void describe(ComponentBuilder<GridLayout>&);
    Vec2 cell_size { 100, 100 };
    Vec2 spacing {};
    Insets padding;
    int columns { 0 };
    ChildAlign align { ChildAlign::UpperLeft };
    void set_cell_size(Vec2 s) { set_shown(cell_size, s); }
    void set_spacing(Vec2 s) { set_shown(spacing, s); }
    void set_padding(Insets p) { set_shown(padding, p); }
    void set_columns(int c) { set_shown(columns, c); }
    void set_align(ChildAlign a) { set_shown(align, a); }
};

// ---------------------------------------------------------------- ScreenScaler
// On the root of a screen or overlay: fits the design's reference resolution
// into the window, matching width (0) or height (1) or in between.
class ScreenScaler : public ComponentOf<ScreenScaler> {
public:
    std::string_view type_name() const override { return "ScreenScaler"; }
    static void describe(ComponentBuilder<ScreenScaler>&);
    Vec2 reference { 720, 1280 };
    float match { 0 };
    // Texts on this canvas start from at least this size, in window pixels,
    // shrinking from it as far as their own minimum where their box has no
    // room: a portrait design fit to a landscape window's height would
    // otherwise draw them at a third of their size.
    float min_text_px { 12 };
    int sort_order { 0 };   // overlays with a higher order draw above and take input first
    void set_reference(Vec2 r) { set_shown(reference, r); }
    void set_match(float m) { set_shown(match, m); }
    void set_min_text_px(float p) { set_shown(min_text_px, p); }
    void set_sort_order(int o) { set_shown(sort_order, o); }
};

// ---------------------------------------------------------------- DragSource
// A piece the finger moves: brought to the front when the drag begins, moved
// by the pointer's movement, and with `return_on_release` put back where the
// drag began (a drop is then seen as the piece leaving a trigger area).
class DragSource : public ComponentOf<DragSource> {
public:
    std::string_view type_name() const override { return "DragSource"; }
    static void describe(ComponentBuilder<DragSource>&);
    bool return_on_release { false };
    void set_return_on_release(bool r) { return_on_release = r; }
    Event<> on_begin;
    Event<> on_move;   // after each movement
    Event<> on_end;
    bool dragging() const { return m_dragging; }

    bool wants_drag() const override { return enabled(); }
    void on_drag_begin(Vec2 pointer) override;
    void on_drag(Vec2 pointer, Vec2 delta) override;
    void on_drag_end(Vec2 pointer) override;
    void remap(const NodeMap& m) override
    {
        on_begin.remap(m);
        on_move.remap(m);
        on_end.remap(m);
    }

private:
    Vec2 m_start {};   // anchored position when the drag began
    bool m_dragging { false };
};

// ---------------------------------------------------------------- physics
// The node's rect is a collider: trigger areas it leaves tell the node's components.
class Collider : public ComponentOf<Collider> {
public:
    std::string_view type_name() const override { return "Collider"; }
    static void describe(ComponentBuilder<Collider>&);
};

class TriggerArea : public ComponentOf<TriggerArea> {
public:
    std::string_view type_name() const override { return "TriggerArea"; }
    static void describe(ComponentBuilder<TriggerArea>&);
};

// ---------------------------------------------------------------- SoundPlayer
class SoundPlayer : public ComponentOf<SoundPlayer> {
public:
    std::string_view type_name() const override { return "SoundPlayer"; }
    static void describe(ComponentBuilder<SoundPlayer>&);
    std::shared_ptr<AudioClip> clip;
    std::string asset;   // design-given sound file under assets/
    void set_clip(std::shared_ptr<AudioClip> c) { clip = std::move(c); }
    void set_asset(std::string a) { asset = std::move(a); }
    void play();
    void stop();
    bool playing() const;
    void on_destroy() override { stop(); }

private:
    Audio::Voice m_voice { 0 };
};

}   // namespace engine
