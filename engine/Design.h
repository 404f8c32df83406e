// Designs (screens and prefabs as JSON under assets/) and the controller registry.
//
// Sections: Arg · ControllerInfo/ControllerBuilder · registration · DesignLoader
//
// A design names nodes, their components and settings, which controller sits
// on which node, which nodes fill the controller's bound fields and which
// operation each button or event calls. The registry maps those names to C++
// members, so a typo in a design is a load error naming the file and the
// item, never a silent no-op. The file format is described in
// assets/README.md.
#pragma once

#include "engine/Components.h"
#include "engine/Node.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// ---------------------------------------------------------------- Arg
// The argument a bound call passes to an operation.
using Arg = std::variant<std::monostate, Node*, std::string, double, bool>;

// ---------------------------------------------------------------- ControllerInfo
struct ControllerInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::map<std::string, std::function<void(Component&, Node*)>> node_fields;
    std::map<std::string, std::function<void(Component&, std::vector<Node*>)>> list_fields;
    // Plain settings made with the design (numbers, texts, flags, JSON).
    std::map<std::string, std::function<void(Component&, const nlohmann::json&)>> value_fields;
    // What kind of argument each operation takes.
    enum class ArgKind {
        None,
        Node,
        Text,
        Number,
        Flag,
    };
    struct Op {
        ArgKind kind;
        std::function<void(Component&, const Arg&)> call;
    };
    std::map<std::string, Op> ops;
    // Events a design fills with calls ("events" of the controller entry).
    std::map<std::string, std::function<std::vector<BoundCall>&(Component&)>> events;
    // What each bound node field or list holds now (scripted runs reach nodes by field).
    std::map<std::string, std::function<std::vector<Node*>(const Component&)>> getters;
    // Points bound node fields into a copied subtree (see Component::remap).
    std::vector<std::function<void(Component&, const NodeMap&)>> remaps;
};

// Reads a controller's value setting; throws on a wrong type or a number
// beyond V. Defined in engine/DesignValue.h, made there for the plain types.
template<class V> void read_value(const nlohmann::json& j, V& out);

template<class T>
class ControllerBuilder {
public:
    explicit ControllerBuilder(ControllerInfo& info)
        : m_info(info)
    {
    }

    ControllerBuilder& field(const std::string& name, NodeRef T::*m)
    {
        m_info.node_fields[name] = [m](Component& c, Node* n) { static_cast<T&>(c).*m = NodeRef(n); };
        m_info.getters[name] = [m](const Component& c) { return std::vector<Node*> { (static_cast<const T&>(c).*m).get() }; };
        m_info.remaps.push_back([m](Component& c, const NodeMap& map) { (static_cast<T&>(c).*m).remap(map); });
        return *this;
    }
    ControllerBuilder& list(const std::string& name, std::vector<NodeRef> T::*m)
    {
        m_info.list_fields[name] = [m](Component& c, std::vector<Node*> ns) {
            auto& v = static_cast<T&>(c).*m;
            v.clear();
            for (Node* n : ns)
                v.emplace_back(n);
        };
        m_info.getters[name] = [m](const Component& c) {
            std::vector<Node*> out;
            for (auto& r : static_cast<const T&>(c).*m)
                out.push_back(r.get());
            return out;
        };
        m_info.remaps.push_back([m](Component& c, const NodeMap& map) {
            for (auto& r : static_cast<T&>(c).*m)
                r.remap(map);
        });
        return *this;
    }
    // int, float, double, bool, std::string, or (including
    // engine/DesignValue.h) anything nlohmann can read.
    template<class V> ControllerBuilder& value(const std::string& name, V T::*m)
    {
        m_info.value_fields[name] = [m](Component& c, const nlohmann::json& j) { read_value(j, static_cast<T&>(c).*m); };
        return *this;
    }
    // An Event<> member whose calls the design gives; they follow a template copy.
    ControllerBuilder& event(const std::string& name, Event<> T::*m)
    {
        m_info.events[name] = [m](Component& c) -> std::vector<BoundCall>& { return (static_cast<T&>(c).*m).bound; };
        m_info.remaps.push_back([m](Component& c, const NodeMap& map) { (static_cast<T&>(c).*m).remap(map); });
        return *this;
    }
    ControllerBuilder& op(const std::string& name, void (T::*f)())
    {
        m_info.ops[name] = { ControllerInfo::ArgKind::None, [f](Component& c, const Arg&) { (static_cast<T&>(c).*f)(); } };
        return *this;
    }
    ControllerBuilder& op(const std::string& name, void (T::*f)(Node*))
    {
        m_info.ops[name] = { ControllerInfo::ArgKind::Node, [f](Component& c, const Arg& a) {
                                auto* n = std::get_if<Node*>(&a);
                                (static_cast<T&>(c).*f)(n ? *n : nullptr);
                            } };
        return *this;
    }
    ControllerBuilder& op(const std::string& name, void (T::*f)(std::string))
    {
        m_info.ops[name] = { ControllerInfo::ArgKind::Text, [f](Component& c, const Arg& a) {
                                auto* s = std::get_if<std::string>(&a);
                                (static_cast<T&>(c).*f)(s ? *s : std::string());
                            } };
        return *this;
    }
    ControllerBuilder& op(const std::string& name, void (T::*f)(int))
    {
        m_info.ops[name] = { ControllerInfo::ArgKind::Number, [f](Component& c, const Arg& a) {
                                auto* d = std::get_if<double>(&a);
                                (static_cast<T&>(c).*f)(d ? static_cast<int>(*d) : 0);
                            } };
        return *this;
    }
    ControllerBuilder& op(const std::string& name, void (T::*f)(double))
    {
        m_info.ops[name] = { ControllerInfo::ArgKind::Number, [f](Component& c, const Arg& a) {
                                auto* d = std::get_if<double>(&a);
                                (static_cast<T&>(c).*f)(d ? *d : 0.0);
                            } };
        return *this;
    }
    ControllerBuilder& op(const std::string& name, void (T::*f)(bool))
    {
        m_info.ops[name] = { ControllerInfo::ArgKind::Flag, [f](Component& c, const Arg& a) {
                                auto* b = std::get_if<bool>(&a);
                                (static_cast<T&>(c).*f)(b ? *b : false);
                            } };
        return *this;
    }

private:
    ControllerInfo& m_info;
};

// ---------------------------------------------------------------- registration
class ControllerRegistry {
public:
    static ControllerRegistry& instance();
    void add(ControllerInfo info);
    const ControllerInfo* find(const std::string& name) const;
    // Calls an operation of the controller `type` on `target`; false (and a
    // debug line) when there is no such controller there or no such operation.
    bool invoke(Node* target, const std::string& type, const std::string& op, const Arg& arg) const;

private:
    std::map<std::string, ControllerInfo> m_types;
};

// A controller type T provides `static void describe(ControllerBuilder<T>&)`
// and is registered with AULA_CONTROLLER(T) in its .cpp file.
template<class T> class Controller;

template<class T>
bool register_controller(const std::string& name)
{
    Controller<T>::registered_name() = name;
    ControllerInfo info;
    info.name = name;
    info.make = [] { return std::make_unique<T>(); };
    ControllerBuilder<T> b(info);
    T::describe(b);
    ControllerRegistry::instance().add(std::move(info));
    return true;
}
#define AULA_CONTROLLER(T) \
    [[maybe_unused]] static const bool aula_registered_##T = ::engine::register_controller<T>(#T)

// Controllers are components whose type name is their registered name.
// Their bound node fields follow a template copy; a controller that keeps
// other node handles overrides remap and calls this one too.
template<class T>
class Controller : public ComponentOf<T> {
public:
    std::string_view type_name() const override { return registered_name(); }
    void remap(const NodeMap& map) override
    {
        if (const ControllerInfo* info = ControllerRegistry::instance().find(registered_name()))
            for (auto& r : info->remaps)
                r(*this, map);
    }
    // A function-local static: registration runs during static
    // initialisation, before a static data member would be constructed.
    static std::string& registered_name()
    {
        static std::string name;
        return name;
    }
};

// ---------------------------------------------------------------- DesignLoader
struct LoadError {
    std::string file;
    std::string item;
    std::string reason;
    std::string message() const { return file + ": " + item + ": " + reason; }
};
class DesignReader;

class DesignLoader {
public:
    explicit DesignLoader(std::string assets_dir)
        : m_dir(std::move(assets_dir))
    {
    }
    // "MenuPrincipal" is assets/MenuPrincipal.json, "Prefabs/CanvasLoading"
    // is assets/Prefabs/CanvasLoading.json. Bindings are resolved within the
    // loaded tree. Nothing is awakened.
    std::unique_ptr<Node> load(const std::string& name, LoadError* error) const;
    std::unique_ptr<Node> load_text(const std::string& json_text, const std::string& file_label, LoadError* error) const;
    bool exists(const std::string& name) const;
    std::string path_of(const std::string& name) const;

private:
    friend class DesignReader;
    // `controller`, when given, plays the design's root controller (see the
    // prefab use's "controller").
    std::unique_ptr<Node> load_nested(const std::string& name, LoadError* error, std::set<std::string>& loading,
        const std::string& controller = {}) const;
    std::unique_ptr<Node> parse(const std::string& text, const std::string& file, const std::string& default_name,
        LoadError* error, std::set<std::string>& loading, const std::string& controller = {}) const;
    std::string m_dir;
};

}   // namespace engine
