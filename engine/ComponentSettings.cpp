// The settings a design gives each built-in component (assets/README.md
// lists them for the designer).
#include "engine/ComponentSettings.h"

namespace engine {

namespace {
// Shared by Text and InputField, so a name added here becomes valid in both. The builder stores
// the enum value as an int and casts it back when the setting is applied.
const std::initializer_list<std::pair<const char*, HAlign>> k_halign = {
    { "left", HAlign::Left }, { "center", HAlign::Center }, { "right", HAlign::Right }
};
const std::initializer_list<std::pair<const char*, ChildAlign>> k_child_align = {
    { "upper-left", ChildAlign::UpperLeft }, { "upper-center", ChildAlign::UpperCenter },
    { "upper-right", ChildAlign::UpperRight }, { "middle-left", ChildAlign::MiddleLeft },
    { "middle-center", ChildAlign::MiddleCenter }, { "middle-right", ChildAlign::MiddleRight },
    { "lower-left", ChildAlign::LowerLeft }, { "lower-center", ChildAlign::LowerCenter },
    { "lower-right", ChildAlign::LowerRight }
};
}

// setting() takes the kind of value from the parameter type of the setter, so changing a setter
// from float to int also changes what a design may write. Settings land in a map by name: the
// order of the chain is not kept, and a repeated name replaces the earlier entry.
void Shape::describe(ComponentBuilder<Shape>& b)
{
    b.setting("fill", &Shape::set_fill)
        .setting("radius", &Shape::set_radius)
        .setting("circle", &Shape::set_circle)
        .setting("outline", &Shape::set_outline)
        .setting("outline_width", &Shape::set_outline_width)
        .setting("raycast", &Shape::set_raycast);
}

// The names for "valign" can be a temporary list because choice() copies them into the setting
// before it returns.
void Text::describe(ComponentBuilder<Text>& b)
{
    b.setting("text", &Text::set_text)
        .setting("font_size", &Text::set_font_size)
        .setting("min_font_size", &Text::set_min_font_size)
        .setting("bold", &Text::set_bold)
        .setting("color", &Text::set_color)
        .choice("align", &Text::set_halign, k_halign)
        .choice("valign", &Text::set_valign, { { "top", VAlign::Top }, { "middle", VAlign::Middle }, { "bottom", VAlign::Bottom } })
        .setting("wrap", &Text::set_wrap)
        .setting("raycast", &Text::set_raycast);
}

// "asset" goes through asset() although its setter takes a plain std::string: setting() would mark
// it as Text, and the reader could not tell it from ordinary text.
void Picture::describe(ComponentBuilder<Picture>& b)
{
    b.asset("asset", &Picture::set_asset)
        .setting("color", &Picture::set_color)
        .setting("fill_amount", &Picture::set_fill_amount)
        .setting("preserve_aspect", &Picture::set_preserve_aspect)
        .setting("raycast", &Picture::set_raycast);
}

// An event has no setter. It gives access to the list of bound calls inside the component, so code
// applying a setting must look at its kind first: calling the empty `set` of an event would throw.
void Button::describe(ComponentBuilder<Button>& b)
{
    b.setting("interactable", &Button::set_interactable)
        .event("on_click", &Button::on_click)
        .setting("pressed_tint", &Button::set_pressed_tint)
        .setting("disabled_tint", &Button::set_disabled_tint)
        .setting("cancel", &Button::set_cancel)
        .setting("default", &Button::set_default_action);
}

// "submit" is a ButtonNode: its `node` function receives a Node pointer and wraps it in a NodeRef
// for the setter, leaving `set` and `calls` empty.
void InputField::describe(ComponentBuilder<InputField>& b)
{
    b.setting("text", &InputField::set_text_silently)
        .setting("password", &InputField::set_password)
        .setting("placeholder", &InputField::set_placeholder)
        .setting("font_size", &InputField::set_font_size)
        .setting("color", &InputField::set_color)
        .setting("placeholder_color", &InputField::set_placeholder_color)
        .choice("align", &InputField::set_halign, k_halign)
        .setting("character_limit", &InputField::set_character_limit)
        .setting("interactable", &InputField::set_interactable)
        .event("on_value_changed", &InputField::on_value_changed)
        .event("on_end_edit", &InputField::on_end_edit)
        .button("submit", &InputField::set_submit_button);
}

// "align" takes the nine ChildAlign names here, such as "upper-left", not the three that Text and
// InputField accept under the same key.
void VerticalLayout::describe(ComponentBuilder<VerticalLayout>& b)
{
    b.setting("spacing", &VerticalLayout::set_spacing)
        .setting("padding", &VerticalLayout::set_padding)
        .choice("align", &VerticalLayout::set_align, k_child_align)
        .setting("control_width", &VerticalLayout::set_control_width)
        .setting("control_height", &VerticalLayout::set_control_height);
}

// "spacing" uses point_or_number() so that one number can stand for both axes; setting() with a
// Vec2 setter would register a Point, written as [x, y].
void GridLayout::describe(ComponentBuilder<GridLayout>& b)
{
    b.setting("cell_size", &GridLayout::set_cell_size)
        .point_or_number("spacing", &GridLayout::set_spacing)
        .setting("padding", &GridLayout::set_padding)
        .setting("columns", &GridLayout::set_columns)
        .choice("align", &GridLayout::set_align, k_child_align);
}

void ScreenScaler::describe(ComponentBuilder<ScreenScaler>& b)
{
    b.setting("reference", &ScreenScaler::set_reference)
        .setting("match", &ScreenScaler::set_match)
        .setting("sort_order", &ScreenScaler::set_sort_order)
        .setting("min_text_px", &ScreenScaler::set_min_text_px);
}

// The kind of an event follows its template arguments: one with none is registered as Calls, one
// with any as TextCalls.
void DragSource::describe(ComponentBuilder<DragSource>& b)
{
    b.setting("return_on_release", &DragSource::set_return_on_release)
        .event("on_begin", &DragSource::on_begin)
        .event("on_move", &DragSource::on_move)
        .event("on_end", &DragSource::on_end);
}

// Empty but required, since describe_component<T>() calls T::describe. The entry still carries the
// type name and the function that adds the component to a node.
void Collider::describe(ComponentBuilder<Collider>&) { }
void TriggerArea::describe(ComponentBuilder<TriggerArea>&) { }

void SoundPlayer::describe(ComponentBuilder<SoundPlayer>& b) { b.asset("asset", &SoundPlayer::set_asset); }

// Builds the table on the first call and leaves it unchanged afterwards, so a returned pointer
// stays valid until the table is destroyed at program exit. The match is exact, including case.
const ComponentInfo* find_component(const std::string& name)
{
    static const std::map<std::string, ComponentInfo> k_components = [] {
        std::map<std::string, ComponentInfo> m;
        // A new built-in component must be added to this list or its name will not be found. The
        // loop takes copies because the elements of an initializer list are const and cannot be
        // moved from. If two types shared a name, emplace would keep the first.
        for (ComponentInfo info : { describe_component<Shape>(), describe_component<Text>(), describe_component<Picture>(),
                 describe_component<Button>(), describe_component<InputField>(), describe_component<VerticalLayout>(),
                 describe_component<GridLayout>(), describe_component<ScreenScaler>(), describe_component<DragSource>(),
                 describe_component<Collider>(), describe_component<TriggerArea>(), describe_component<SoundPlayer>() })
            m.emplace(info.name, std::move(info));
        return m;
    }();
    auto it = k_components.find(name);
    return it == k_components.end() ? nullptr : &it->second;
}

}   // namespace engine
