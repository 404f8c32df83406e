// The settings a design gives each built-in component (assets/README.md
// lists them for the designer).
#include "engine/ComponentSettings.h"

namespace engine {

namespace {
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

void Shape::describe(ComponentBuilder<Shape>& b)
{
    b.setting("fill", &Shape::fill)
        .setting("radius", &Shape::radius)
        .setting("circle", &Shape::circle)
        .setting("outline", &Shape::outline)
        .setting("outline_width", &Shape::outline_width)
        .setting("raycast", &Shape::raycast);
}

void Text::describe(ComponentBuilder<Text>& b)
{
    b.setting("text", &Text::set_text)
        .setting("font_size", &Text::font_size)
        .setting("min_font_size", &Text::min_font_size)
        .setting("bold", &Text::bold)
        .setting("color", &Text::color)
        .choice("align", &Text::halign, k_halign)
        .choice("valign", &Text::valign, { { "top", VAlign::Top }, { "middle", VAlign::Middle }, { "bottom", VAlign::Bottom } })
        .setting("wrap", &Text::wrap)
        .setting("raycast", &Text::raycast);
}

void Picture::describe(ComponentBuilder<Picture>& b)
{
    b.asset("asset", &Picture::asset)
        .setting("color", &Picture::color)
        .setting("fill_amount", &Picture::set_fill_amount)
        .setting("preserve_aspect", &Picture::preserve_aspect)
        .setting("raycast", &Picture::raycast);
}

void Button::describe(ComponentBuilder<Button>& b)
{
    b.setting("interactable", &Button::set_interactable)
        .event("on_click", &Button::on_click)
        .setting("pressed_tint", &Button::pressed_tint)
        .setting("disabled_tint", &Button::disabled_tint)
        .setting("cancel", &Button::cancel)
        .setting("default", &Button::default_action);
}

void InputField::describe(ComponentBuilder<InputField>& b)
{
    b.setting("text", &InputField::set_text_silently)
        .setting("password", &InputField::password)
        .setting("placeholder", &InputField::placeholder)
        .setting("font_size", &InputField::font_size)
        .setting("color", &InputField::color)
        .setting("placeholder_color", &InputField::placeholder_color)
        .choice("align", &InputField::halign, k_halign)
        .setting("character_limit", &InputField::character_limit)
        .setting("interactable", &InputField::set_interactable)
        .event("on_value_changed", &InputField::on_value_changed)
        .event("on_end_edit", &InputField::on_end_edit)
        .button("submit", &InputField::submit_button);
}

void VerticalLayout::describe(ComponentBuilder<VerticalLayout>& b)
{
    b.setting("spacing", &VerticalLayout::spacing)
        .setting("padding", &VerticalLayout::padding)
        .choice("align", &VerticalLayout::align, k_child_align)
        .setting("control_width", &VerticalLayout::control_width)
        .setting("control_height", &VerticalLayout::control_height);
}

void GridLayout::describe(ComponentBuilder<GridLayout>& b)
{
    b.setting("cell_size", &GridLayout::cell_size)
        .point_or_number("spacing", &GridLayout::spacing)
        .setting("padding", &GridLayout::padding)
        .setting("columns", &GridLayout::columns)
        .choice("align", &GridLayout::align, k_child_align);
}

void ScreenScaler::describe(ComponentBuilder<ScreenScaler>& b)
{
    b.setting("reference", &ScreenScaler::reference)
        .setting("match", &ScreenScaler::match)
        .setting("sort_order", &ScreenScaler::sort_order)
        .setting("min_text_px", &ScreenScaler::min_text_px);
}

void DragSource::describe(ComponentBuilder<DragSource>& b)
{
    b.setting("return_on_release", &DragSource::return_on_release)
        .event("on_begin", &DragSource::on_begin)
        .event("on_move", &DragSource::on_move)
        .event("on_end", &DragSource::on_end);
}

void Collider::describe(ComponentBuilder<Collider>&) { }
void TriggerArea::describe(ComponentBuilder<TriggerArea>&) { }

void SoundPlayer::describe(ComponentBuilder<SoundPlayer>& b) { b.asset("asset", &SoundPlayer::asset); }

const ComponentInfo* find_component(const std::string& name)
{
    static const std::map<std::string, ComponentInfo> k_components = [] {
        std::map<std::string, ComponentInfo> m;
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
