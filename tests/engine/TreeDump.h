// A loaded node tree written out whole, one node a line: two designs that
// load to the same tree write the same text, and a difference shows where.
#pragma once

#include "engine/Components.h"
#include "engine/Design.h"

#include <sstream>
#include <string>

namespace treedump {

// Joins names from the topmost ancestor down to the node, for example "Sample/Grade/CartaoA". The
// walk does not stop at the root being dumped, so the same subtree hung under another parent
// writes different paths. A reference that points at nothing is written as "(none)".
inline std::string path_of(const engine::Node* n)
{
    if (!n)
        return "(none)";
    std::string p = n->name();
    for (const engine::Node* up = n->parent(); up; up = up->parent())
        p = up->name() + "/" + p;
    return p;
}

inline void put(std::ostream& o, engine::Vec2 v) { o << "[" << v.x << "," << v.y << "]"; }
// The casts make the channels print as numbers, where a byte type would go out as raw characters.
// The dots keep 1, 23 apart from 12, 3.
inline void put(std::ostream& o, engine::Color c) { o << "#" << int(c.r) << "." << int(c.g) << "." << int(c.b) << "." << int(c.a); }

// Writes each bound call with all its argument fields, whatever its kind, so a leftover value in a
// field shows as a difference too. Calls go out in list order, so the same calls bound in another
// order do not match.
inline void put_calls(std::ostream& o, const char* what, const std::vector<engine::BoundCall>& calls)
{
    for (auto& b : calls)
        o << " " << what << "{" << path_of(b.target.get()) << " " << b.controller << "." << b.op << " " << int(b.kind) << " "
          << path_of(b.node_arg.get()) << " " << b.text_arg << " " << b.number_arg << " " << b.flag_arg << "}";
}

// Finds the component's type by trying casts one after the other and writes its settings in a
// fixed order without labels. Two dumps must therefore come from the same version of this
// function, and a new setting has to be added here before a difference in it can show.
inline void put_component(std::ostream& o, const engine::Component& c)
{
    using namespace engine;
    // Written before the type is looked at, so a component that no branch below knows still leaves
    // its name and its on or off state.
    o << " " << c.type_name() << (c.enabled() ? "" : "(off)") << ":";
    if (auto* s = dynamic_cast<const Shape*>(&c)) {
        put(o, s->fill());
        o << " " << s->radius() << " " << s->circle() << " ";
        put(o, s->outline());
        o << " " << s->outline_width() << " " << s->raycast();
    } else if (auto* t = dynamic_cast<const Text*>(&c)) {
        o << "\"" << t->text() << "\" " << t->font_size() << " " << t->min_font_size() << " " << t->bold() << " ";
        put(o, t->color());
        // Enumerations go out as their numbers, here and below, and flags as 1 or 0.
        o << " " << int(t->halign()) << int(t->valign()) << t->wrap() << t->raycast();
    } else if (auto* p = dynamic_cast<const Picture*>(&c)) {
        o << p->asset() << " ";
        put(o, p->color());
        o << " " << p->fill_amount() << " " << p->preserve_aspect() << p->raycast();
    } else if (auto* b = dynamic_cast<const Button*>(&c)) {
        o << b->interactable() << " ";
        put(o, b->pressed_tint());
        put(o, b->disabled_tint());
        o << " " << b->cancel() << b->default_action();
        put_calls(o, "click", b->on_click.bound);
    } else if (auto* f = dynamic_cast<const InputField*>(&c)) {
        o << "\"" << f->text() << "\" " << f->password() << " " << f->placeholder() << " " << f->font_size() << " ";
        put(o, f->color());
        put(o, f->placeholder_color());
        // The submit button is a reference to another node, so its path is written, not an address
        // that would change from run to run.
        o << " " << int(f->halign()) << " " << f->character_limit() << " " << f->interactable() << " " << path_of(f->submit_button().get());
        put_calls(o, "changed", f->on_value_changed.bound);
        put_calls(o, "end", f->on_end_edit.bound);
    } else if (auto* v = dynamic_cast<const VerticalLayout*>(&c)) {
        o << v->spacing() << " " << v->padding().left << "," << v->padding().right << "," << v->padding().top << "," << v->padding().bottom
          << " " << int(v->align()) << v->control_width() << v->control_height();
    } else if (auto* g = dynamic_cast<const GridLayout*>(&c)) {
        put(o, g->cell_size());
        put(o, g->spacing());
        o << " " << g->padding().left << "," << g->padding().right << "," << g->padding().top << "," << g->padding().bottom << " "
          << g->columns() << " " << int(g->align());
    } else if (auto* s = dynamic_cast<const ScreenScaler*>(&c)) {
        put(o, s->reference());
        o << " " << s->match() << " " << s->min_text_px() << " " << s->sort_order();
    } else if (auto* d = dynamic_cast<const DragSource*>(&c)) {
        o << d->return_on_release();
        put_calls(o, "begin", d->on_begin.bound);
        put_calls(o, "move", d->on_move.bound);
        put_calls(o, "end", d->on_end.bound);
    } else if (auto* s = dynamic_cast<const SoundPlayer*>(&c)) {
        // Not one of the engine types above: a controller is looked up by its type name, and its
        // registry entry tells which node references and events it has.
        o << s->asset();
    } else if (auto* info = ControllerRegistry::instance().find(std::string(c.type_name()))) {
        for (auto& [name, get] : info->getters) {
            o << " " << name << "=";
            // A reference may hold several nodes, each ended by ";". One with none leaves a bare
            // "name=", so an unset reference still shows.
            for (Node* n : get(c))
                o << path_of(n) << ";";
        }
        // The event getter wants a component it could change; the dump just reads the calls it
        // returns.
        for (auto& [name, get] : info->events)
            put_calls(o, name.c_str(), get(const_cast<Component&>(c)));
    }
}

inline void dump(std::ostream& o, const engine::Node& n, int depth)
{
    const auto& r = n.rect();
    o << std::string(depth * 2, ' ') << n.name() << " tag=" << n.tag() << " shown=" << n.shown() << " opacity=" << n.opacity() << " rect=";
    // The rotation is a single number, not a Vec2, so it cannot join this list.
    for (auto v : { r.anchor_min, r.anchor_max, r.pivot, r.anchored_position, r.size, r.scale })
        put(o, v);
    o << r.rotation;
    for (auto& c : n.components())
        put_component(o, *c);
    o << "\n";
    for (auto& ch : n.children())
        dump(o, *ch, depth + 1);
}

// The text to compare: starts at depth 0, so the root is not indented even when it has a parent.
inline std::string dump(const engine::Node& root)
{
    std::ostringstream o;
    dump(o, root, 0);
    return o.str();
}

}   // namespace treedump
