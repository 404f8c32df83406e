// The controller registry and the dispatch of bound calls.
//
// Sections: registry · fire · value settings
#include "engine/Design.h"

#include "engine/DesignValue.h"
#include "engine/Engine.h"

namespace engine {

// ---------------------------------------------------------------- registry
ControllerRegistry& ControllerRegistry::instance()
{
    // Built on the first call, so the AULA_CONTROLLER registrations that run during static
    // initialisation find a live registry whatever order their files are initialised in.
    static ControllerRegistry r;
    return r;
}

void ControllerRegistry::add(ControllerInfo info)
{
    std::string name = info.name;
    // Adding a name again replaces its whole entry. Map nodes stay put, so a pointer that find
    // handed out survives later additions.
    m_types[name] = std::move(info);
}

const ControllerInfo* ControllerRegistry::find(const std::string& name) const
{
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : &it->second;
}

namespace {
void debug_line(const std::string& line)
{
    // With no current engine the line is dropped, and invoke still returns its false.
    if (Engine* e = Engine::current_or_null())
        e->log(line);
}
}

bool ControllerRegistry::invoke(Node* target, const std::string& type, const std::string& op, const Arg& arg) const
{
    if (!target) {
        debug_line("call " + type + "." + op + ": the target node is gone");
        return false;
    }
    const ControllerInfo* info = find(type);
    // An unknown type and a node lacking that controller both leave c null, so they share one
    // message. Past this check info is not null either, which the lookup in info->ops needs.
    Component* c = info ? target->get_by_type_name(type) : nullptr;
    if (!c) {
        debug_line("call " + type + "." + op + ": no " + type + " on node \"" + target->name() + "\"");
        return false;
    }
    auto it = info->ops.find(op);
    if (it == info->ops.end()) {
        debug_line("call " + type + "." + op + ": " + type + " has no operation \"" + op + "\"");
        return false;
    }
    it->second.call(*c, arg);
    return true;
}

// ---------------------------------------------------------------- fire
namespace {
Arg fixed_arg(const BoundCall& b)
{
    switch (b.kind) {
    case BoundCall::Kind::None:
        return std::monostate {};
    case BoundCall::Kind::Node:
        // Asked for at the time of the call, so the operation gets what the handle holds now.
        return b.node_arg.get();
    case BoundCall::Kind::Text:
        return b.text_arg;
    case BoundCall::Kind::Number:
        return b.number_arg;
    case BoundCall::Kind::Flag:
        return b.flag_arg;
    }
    return std::monostate {};
}

void call_bound(const BoundCall& b, const std::string* value)
{
    Arg arg = fixed_arg(b);
    // The event's text goes only to a call with no argument of its own and an operation that takes
    // a text. A fixed argument wins, and an operation of kind None still gets an empty Arg.
    if (b.kind == BoundCall::Kind::None && value) {
        if (auto* info = ControllerRegistry::instance().find(b.controller)) {
            auto op = info->ops.find(b.op);
            if (op != info->ops.end() && op->second.kind == ControllerInfo::ArgKind::Text)
                arg = *value;
        }
    }
    ControllerRegistry::instance().invoke(b.target.get(), b.controller, b.op, arg);
}
}

// Copies first: a handler may switch screens, clear listeners or free the
// node that owns the event.
void fire(const Event<>& e)
{
    auto bound = e.bound;
    auto listeners = e.listeners;
    // Bound calls run before the listeners. Since both loops use the copies, a listener added by a
    // handler first runs at the next fire.
    for (auto& b : bound)
        call_bound(b, nullptr);
    for (auto& f : listeners)
        if (f)
            f();
}

void fire(const Event<std::string>& e, const std::string& value)
{
    auto bound = e.bound;
    auto listeners = e.listeners;
    for (auto& b : bound)
        call_bound(b, &value);
    for (auto& f : listeners)
        if (f)
            f(value);
}

// ---------------------------------------------------------------- value settings
template void read_value(const nlohmann::json&, int&);
// Design.h only declares read_value, so files including it alone link against these
// instantiations. Any other V needs engine/DesignValue.h where the field is described.
template void read_value(const nlohmann::json&, float&);
template void read_value(const nlohmann::json&, double&);
template void read_value(const nlohmann::json&, bool&);
template void read_value(const nlohmann::json&, std::string&);

}   // namespace engine
