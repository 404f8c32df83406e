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
    Color fill() const { return m_fill; }
    void set_fill(Color c) { set_shown(m_fill, c); }
    float radius() const { return m_radius; }   // corner radius in design units
    void set_radius(float r) { set_shown(m_radius, r); }
    bool circle() const { return m_circle; }
    void set_circle(bool c) { set_shown(m_circle, c); }
    Color outline() const { return m_outline; }
    void set_outline(Color c) { set_shown(m_outline, c); }
    float outline_width() const { return m_outline_width; }
    void set_outline_width(float w) { set_shown(m_outline_width, w); }
    bool raycast() const { return m_raycast; }   // blocks and receives pointer input
    void set_raycast(bool r) { set_shown(m_raycast, r); }

private:
    Color m_fill { 255, 255, 255, 255 };
    float m_radius { 0 };
    bool m_circle { false };
    Color m_outline { 0, 0, 0, 0 };
    float m_outline_width { 0 };
    bool m_raycast { true };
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
    float font_size() const { return m_font_size; }   // design units
    void set_font_size(float s) { set_shown(m_font_size, s); }
    float min_font_size() const { return m_min_font_size; }   // design units it may shrink to; 0: font_size
    void set_min_font_size(float s) { set_shown(m_min_font_size, s); }
    bool bold() const { return m_bold; }
    void set_bold(bool b) { set_shown(m_bold, b); }
    Color color() const { return m_color; }
    void set_color(Color c) { set_shown(m_color, c); }
    HAlign halign() const { return m_halign; }
    void set_halign(HAlign a) { set_shown(m_halign, a); }
    VAlign valign() const { return m_valign; }
    void set_valign(VAlign a) { set_shown(m_valign, a); }
    bool wrap() const { return m_wrap; }
    void set_wrap(bool w) { set_shown(m_wrap, w); }
    bool raycast() const { return m_raycast; }
    void set_raycast(bool r) { set_shown(m_raycast, r); }

    // fit_text for this text, kept until the text or the box changes.
    const TextFit& fitted(const TextBox& box, const MeasureText& measure) const;

private:
    float m_font_size { 28 };
    float m_min_font_size { 0 };
    bool m_bold { false };
    Color m_color { 30, 30, 30, 255 };
    HAlign m_halign { HAlign::Center };
    VAlign m_valign { VAlign::Middle };
    bool m_wrap { true };
    bool m_raycast { false };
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
    const std::shared_ptr<Image>& image() const { return m_image; }   // none: a plain coloured rectangle
    void set_image(std::shared_ptr<Image> img) { set_shown(m_image, std::move(img)); }
    const std::string& asset() const { return m_asset; }   // design-given picture file under assets/
    void set_asset(std::string a) { set_shown(m_asset, std::move(a)); }
    Color color() const { return m_color; }
    void set_color(Color c) { set_shown(m_color, c); }
    float fill_amount() const { return m_fill; }
    void set_fill_amount(float f);   // kept within 0..1; fills from the left
    bool preserve_aspect() const { return m_preserve_aspect; }
    void set_preserve_aspect(bool p) { set_shown(m_preserve_aspect, p); }
    bool raycast() const { return m_raycast; }
    void set_raycast(bool r) { set_shown(m_raycast, r); }
    // The image to draw: the one set, else the design's asset, loaded once
    // (a cache: nothing on screen changes).
    const std::shared_ptr<Image>& loaded_image(Renderer& r);
    // Sets the node's size to the picture's own pixel size.
    void set_native_size();

private:
    std::shared_ptr<Image> m_image;
    std::string m_asset;
    Color m_color { 255, 255, 255, 255 };
    bool m_preserve_aspect { false };
    bool m_raycast { true };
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
    const Color& pressed_tint() const { return m_pressed_tint; }
    void set_pressed_tint(Color c) { set_shown(m_pressed_tint, c); }
    const Color& disabled_tint() const { return m_disabled_tint; }
    void set_disabled_tint(Color c) { set_shown(m_disabled_tint, c); }
    bool pressed() const { return m_pressed; }
    void set_pressed(bool p) { set_shown(m_pressed, p); }
    // Keys that press it while it can be reached (see Input::key): Escape and
    // Back press a `cancel` button (closing its popup or panel), Enter with
    // nothing focused presses a `default` one (the OK of a popup).
    bool cancel() const { return m_cancel; }
    void set_cancel(bool c) { set_shown(m_cancel, c); }
    bool default_action() const { return m_default_action; }
    void set_default_action(bool d) { set_shown(m_default_action, d); }
    void click();   // what a finished tap does, when interactable
    void remap(const NodeMap& m) override { on_click.remap(m); }

private:
    Color m_pressed_tint { 0, 0, 0, 40 };
    Color m_disabled_tint { 255, 255, 255, 120 };
    bool m_pressed { false };
    bool m_cancel { false };
    bool m_default_action { false };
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
    bool password() const { return m_password; }
    void set_password(bool p) { set_shown(m_password, p); }
    const std::string& placeholder() const { return m_placeholder; }
    void set_placeholder(std::string p) { set_shown(m_placeholder, std::move(p)); }
    float font_size() const { return m_font_size; }
    void set_font_size(float s) { set_shown(m_font_size, s); }
    Color color() const { return m_color; }
    void set_color(Color c) { set_shown(m_color, c); }
    Color placeholder_color() const { return m_placeholder_color; }
    void set_placeholder_color(Color c) { set_shown(m_placeholder_color, c); }
    HAlign halign() const { return m_halign; }
    void set_halign(HAlign a) { set_shown(m_halign, a); }
    int character_limit() const { return m_character_limit; }   // 0 = none
    void set_character_limit(int n) { set_shown(m_character_limit, n); }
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
    const NodeRef& submit_button() const { return m_submit_button; }
    void set_submit_button(NodeRef b) { m_submit_button = std::move(b); }
    // Keyboard input while focused.
    void insert_text(const std::string& utf8);
    void backspace();
    void submit();
    void remap(const NodeMap& m) override
    {
        on_value_changed.remap(m);
        on_end_edit.remap(m);
        m_submit_button.remap(m);
    }
    static InputField* focused_field();

private:
    bool m_password { false };
    std::string m_placeholder;
    float m_font_size { 28 };
    Color m_color { 30, 30, 30, 255 };
    Color m_placeholder_color { 150, 150, 150, 255 };
    HAlign m_halign { HAlign::Left };
    int m_character_limit { 0 };
    NodeRef m_submit_button;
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
    float spacing() const { return m_spacing; }
    void set_spacing(float s) { set_shown(m_spacing, s); }
    const Insets& padding() const { return m_padding; }
    void set_padding(Insets p) { set_shown(m_padding, p); }
    ChildAlign align() const { return m_align; }
    void set_align(ChildAlign a) { set_shown(m_align, a); }
    bool control_width() const { return m_control_width; }   // children take the inner width
    void set_control_width(bool c) { set_shown(m_control_width, c); }
    bool control_height() const { return m_control_height; }   // children share the inner height
    void set_control_height(bool c) { set_shown(m_control_height, c); }

private:
    float m_spacing { 0 };
    Insets m_padding;
    ChildAlign m_align { ChildAlign::UpperCenter };
    bool m_control_width { true };
    bool m_control_height { false };
};

// Places the shown children in cells, row by row, `columns` per row
// (0: as many as fit).
class GridLayout : public ComponentOf<GridLayout> {
public:
    std::string_view type_name() const override { return "GridLayout"; }
    static void describe(ComponentBuilder<GridLayout>&);
    Vec2 cell_size() const { return m_cell_size; }
    void set_cell_size(Vec2 s) { set_shown(m_cell_size, s); }
    Vec2 spacing() const { return m_spacing; }
    void set_spacing(Vec2 s) { set_shown(m_spacing, s); }
    const Insets& padding() const { return m_padding; }
    void set_padding(Insets p) { set_shown(m_padding, p); }
    int columns() const { return m_columns; }
    void set_columns(int c) { set_shown(m_columns, c); }
    ChildAlign align() const { return m_align; }
    void set_align(ChildAlign a) { set_shown(m_align, a); }

private:
    Vec2 m_cell_size { 100, 100 };
    Vec2 m_spacing {};
    Insets m_padding;
    int m_columns { 0 };
    ChildAlign m_align { ChildAlign::UpperLeft };
};

// ---------------------------------------------------------------- ScreenScaler
// On the root of a screen or overlay: fits the design's reference resolution
// into the window, matching width (0) or height (1) or in between.
class ScreenScaler : public ComponentOf<ScreenScaler> {
public:
    std::string_view type_name() const override { return "ScreenScaler"; }
    static void describe(ComponentBuilder<ScreenScaler>&);
    Vec2 reference() const { return m_reference; }
    void set_reference(Vec2 r) { set_shown(m_reference, r); }
    float match() const { return m_match; }
    void set_match(float m) { set_shown(m_match, m); }
    // Texts on this canvas start from at least this size, in window pixels,
    // shrinking from it as far as their own minimum where their box has no
    // room: a portrait design fit to a landscape window's height would
    // otherwise draw them at a third of their size.
    float min_text_px() const { return m_min_text_px; }
    void set_min_text_px(float p) { set_shown(m_min_text_px, p); }
    int sort_order() const { return m_sort_order; }   // overlays with a higher order draw above and take input first
    void set_sort_order(int o) { set_shown(m_sort_order, o); }

private:
    Vec2 m_reference { 720, 1280 };
    float m_match { 0 };
    float m_min_text_px { 12 };
    int m_sort_order { 0 };
};

// ---------------------------------------------------------------- DragSource
// A piece the finger moves: brought to the front when the drag begins, moved
// by the pointer's movement, and with `return_on_release` put back where the
// drag began (a drop is then seen as the piece leaving a trigger area).
class DragSource : public ComponentOf<DragSource> {
public:
    std::string_view type_name() const override { return "DragSource"; }
    static void describe(ComponentBuilder<DragSource>&);
    bool return_on_release() const { return m_return_on_release; }
    void set_return_on_release(bool r) { m_return_on_release = r; }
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
    bool m_return_on_release { false };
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
    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    void set_clip(std::shared_ptr<AudioClip> c) { m_clip = std::move(c); }
    const std::string& asset() const { return m_asset; }   // design-given sound file under assets/
    void set_asset(std::string a) { m_asset = std::move(a); }
    void play();
    void stop();
    bool playing() const;
    void on_destroy() override { stop(); }

private:
    std::shared_ptr<AudioClip> m_clip;
    std::string m_asset;
    Audio::Voice m_voice { 0 };
};

}   // namespace engine
