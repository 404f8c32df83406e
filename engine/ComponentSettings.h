// How a design sets the built-in components: each declares its settings by
// name, with the kind of value each takes, the way a controller declares its
// fields. The design reader checks a value against its kind and hands it over.
//
// Sections: Setting · ComponentInfo · ComponentBuilder · lookup
#pragma once

#include "engine/Components.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// ---------------------------------------------------------------- Setting
using SettingValue = std::variant<float, int, bool, std::string, Color, Vec2, Insets>;

struct Setting {
    enum class Kind {
        Number,          // float
        Whole,           // int
        Flag,            // bool
        Text,            // std::string
        Asset,           // std::string: a file under the assets folder
        Colour,          // "#RRGGBB" or "#RRGGBBAA"
        Point,           // [x, y]
        PointOrNumber,   // [x, y] or one number for both
        Margins,         // Insets: one number or [left, right, top, bottom]
        Choice,          // one of `choices`, handed over as its int
        Calls,           // a list of bound calls
        TextCalls,       // the same, of an event that has a text to pass on
        ButtonNode,      // the path of a node with a Button
    };
    Kind kind;
    std::vector<std::pair<std::string, int>> choices;
    std::function<void(Component&, const SettingValue&)> set;
    std::function<std::vector<BoundCall>&(Component&)> calls;
    std::function<void(Component&, Node*)> node;
};

// ---------------------------------------------------------------- ComponentInfo
struct ComponentInfo {
    std::string name;
    std::function<Component*(Node&)> add;
    std::map<std::string, Setting> settings;
};

// ---------------------------------------------------------------- ComponentBuilder
template<class T>
class ComponentBuilder {
public:
    explicit ComponentBuilder(ComponentInfo& info)
        : m_info(info)
    {
    }

    // Each setting is handed to the component's setter, which draws the
    // change. A setter takes float, int, bool, std::string, Color, Vec2 or
    // Insets, by value or by const reference.
    template<class V> ComponentBuilder& setting(const std::string& name, void (T::*f)(V))
    {
        using P = std::remove_cvref_t<V>;
        return add(name, kind_of<P>(), [f](Component& c, const SettingValue& v) { (static_cast<T&>(c).*f)(std::get<P>(v)); });
    }
    ComponentBuilder& point_or_number(const std::string& name, void (T::*f)(Vec2))
    {
        return add(name, Setting::Kind::PointOrNumber, [f](Component& c, const SettingValue& v) { (static_cast<T&>(c).*f)(std::get<Vec2>(v)); });
    }
    ComponentBuilder& asset(const std::string& name, void (T::*f)(std::string))
    {
        return add(name, Setting::Kind::Asset, [f](Component& c, const SettingValue& v) { (static_cast<T&>(c).*f)(std::get<std::string>(v)); });
    }
    template<class E> ComponentBuilder& choice(const std::string& name, void (T::*f)(E), std::initializer_list<std::pair<const char*, E>> names)
    {
        add(name, Setting::Kind::Choice, [f](Component& c, const SettingValue& v) { (static_cast<T&>(c).*f)(static_cast<E>(std::get<int>(v))); });
        for (auto& [n, e] : names)
            m_info.settings[name].choices.emplace_back(n, static_cast<int>(e));
        return *this;
    }
    template<class... A> ComponentBuilder& event(const std::string& name, Event<A...> T::*m)
    {
        Setting s { sizeof...(A) ? Setting::Kind::TextCalls : Setting::Kind::Calls, {}, {}, {}, {} };
        s.calls = [m](Component& c) -> std::vector<BoundCall>& { return (static_cast<T&>(c).*m).bound; };
        m_info.settings[name] = std::move(s);
        return *this;
    }
    ComponentBuilder& button(const std::string& name, void (T::*f)(NodeRef))
    {
        Setting s { Setting::Kind::ButtonNode, {}, {}, {}, {} };
        s.node = [f](Component& c, Node* n) { (static_cast<T&>(c).*f)(NodeRef(n)); };
        m_info.settings[name] = std::move(s);
        return *this;
    }

private:
    template<class V> static constexpr Setting::Kind kind_of()
    {
        using K = Setting::Kind;
        if constexpr (std::is_same_v<V, float>)
            return K::Number;
        else if constexpr (std::is_same_v<V, int>)
            return K::Whole;
        else if constexpr (std::is_same_v<V, bool>)
            return K::Flag;
        else if constexpr (std::is_same_v<V, std::string>)
            return K::Text;
        else if constexpr (std::is_same_v<V, Color>)
            return K::Colour;
        else if constexpr (std::is_same_v<V, Vec2>)
            return K::Point;
        else {
            static_assert(std::is_same_v<V, Insets>, "a setting is float, int, bool, std::string, Color, Vec2 or Insets");
            return K::Margins;
        }
    }
    ComponentBuilder& add(const std::string& name, Setting::Kind kind, std::function<void(Component&, const SettingValue&)> set)
    {
        m_info.settings[name] = Setting { kind, {}, std::move(set), {}, {} };
        return *this;
    }

    ComponentInfo& m_info;
};

// ---------------------------------------------------------------- lookup
// A built-in component type T provides `static void describe(ComponentBuilder<T>&)`.
template<class T>
ComponentInfo describe_component()
{
    ComponentInfo info;
    info.name = std::string(T().type_name());
    info.add = [](Node& n) -> Component* { return n.add<T>(); };
    ComponentBuilder<T> b(info);
    T::describe(b);
    return info;
}

// The built-in component of that type name; null for any other name.
const ComponentInfo* find_component(const std::string& name);

}   // namespace engine
