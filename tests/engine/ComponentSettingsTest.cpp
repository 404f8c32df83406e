#include "engine/ComponentSettings.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace engine;

namespace {

// Two different values of a setting's kind; none for the kinds that are not
// a value (calls, a node).
std::optional<std::pair<SettingValue, SettingValue>> two_values(const Setting& s)
{
    using K = Setting::Kind;
    switch (s.kind) {
    case K::Number:
        return std::pair<SettingValue, SettingValue> { 0.25f, 0.75f };
    case K::Whole:
        return std::pair<SettingValue, SettingValue> { 1, 2 };
    case K::Flag:
        return std::pair<SettingValue, SettingValue> { true, false };
    case K::Text:
    case K::Asset:
        return std::pair<SettingValue, SettingValue> { std::string("a.png"), std::string("b.png") };
    case K::Colour:
        return std::pair<SettingValue, SettingValue> { Color { 1, 2, 3, 4 }, Color { 5, 6, 7, 8 } };
    case K::Point:
    case K::PointOrNumber:
        return std::pair<SettingValue, SettingValue> { Vec2 { 1, 2 }, Vec2 { 3, 4 } };
    case K::Margins:
        return std::pair<SettingValue, SettingValue> { Insets { 1, 2, 3, 4 }, Insets { 1, 2, 3, 5 } };
    case K::Choice:
        return std::pair<SettingValue, SettingValue> { s.choices.at(0).second, s.choices.at(1).second };
    default:
        return std::nullopt;
    }
}

}   // namespace

// Every value a design (or code, through the same setters) gives a component
// shows in the next frame; writing the value it already has leaves an idle
// screen idle. A setter that forgot to invalidate would leave the old look on
// screen until something else moved.
TEST(ComponentSettings, EverySettingThatShowsDrawsItsChangeAndOnlyItsChange)
{
    // Not drawn: a sound, and where a dragged piece goes when let go.
    const std::set<std::string> not_drawn = { "SoundPlayer.asset", "DragSource.return_on_release" };
    for (const char* type : { "Shape", "Text", "Picture", "Button", "InputField", "VerticalLayout", "GridLayout",
             "ScreenScaler", "DragSource", "Collider", "TriggerArea", "SoundPlayer" }) {
        const ComponentInfo* info = find_component(type);
        ASSERT_NE(info, nullptr) << type;
        for (const auto& [name, setting] : info->settings) {
            auto values = two_values(setting);
            if (!values)
                continue;
            std::string what = std::string(type) + "." + name;
            Node node("N");
            Component* c = info->add(node);
            setting.set(*c, values->first);
            uint64_t before = g_scene_changes;
            setting.set(*c, values->first);
            EXPECT_EQ(g_scene_changes, before) << what << ": the same value again";
            setting.set(*c, values->second);
            if (not_drawn.count(what))
                EXPECT_EQ(g_scene_changes, before) << what;
            else
                EXPECT_NE(g_scene_changes, before) << what << ": a new value";
        }
    }
}
