// The JSON design reader.
//
// Sections: reading helpers · DesignReader · DesignLoader
//
// A design is read in two passes: the node tree with its components first,
// then every node reference (controller fields, call targets, node
// arguments), so a reference may point at a node written later in the file.
#include "engine/Design.h"

#include "engine/ComponentSettings.h"
#include "engine/Engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace engine {

// ---------------------------------------------------------------- reading helpers
namespace {
using json = nlohmann::json;

// Thrown while reading; turned into a LoadError at the top.
struct Fail {
    std::string file;
    std::string item;
    std::string reason;
};

// The default covers the signed, unsigned and floating number types, which a design's author does
// not need told apart.
std::string type_word(const json& j)
{
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a flag";
    case json::value_t::string:
        return "a text";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

// Where an error is: the file and the node being read.
struct Where {
    std::string file;
    std::string node;   // path from the design root
    std::string item() const { return node.empty() ? "root" : "node \"" + node + "\""; }
    // Being noreturn, it lets get_choice and get_insets end in a failure without a return value
    // after it.
    [[noreturn]] void fail(const std::string& reason) const { throw Fail { file, item(), reason }; }
};

// Only the type of the value found is named, so a list of three numbers given for a point reads
// "expected [x, y], got a list".
void expect(const Where& w, const json& j, bool ok, const std::string& what, const std::string& wanted)
{
    if (!ok)
        w.fail(what + ": expected " + wanted + ", got " + type_word(j));
}

// Far beyond any size or time a design gives, and inside float.
constexpr double k_max_number = 1e9;

// A number already known to be one, as a float.
float number_value(const Where& w, const json& j, const std::string& what)
{
    double v = j.get<double>();
    // Written as a negated range test so that NaN, for which both comparisons are false, would
    // fail as well. The limits themselves pass: 1e9 is accepted, 1.5e9 is not.
    if (!(v >= -k_max_number && v <= k_max_number))
        w.fail(what + ": number out of range (" + j.dump() + ")");
    return static_cast<float>(v);
}

float get_number(const Where& w, const json& j, const std::string& what)
{
    expect(w, j, j.is_number(), what, "a number");
    return number_value(w, j, what);
}

bool get_flag(const Where& w, const json& j, const std::string& what)
{
    expect(w, j, j.is_boolean(), what, "true or false");
    return j.get<bool>();
}

std::string get_text(const Where& w, const json& j, const std::string& what)
{
    expect(w, j, j.is_string(), what, "a text");
    return j.get<std::string>();
}

int get_int(const Where& w, const json& j, const std::string& what)
{
    // The test is on how the number was written: 3 passes, while 3.0 is parsed as a floating
    // number and refused. The limit in number_value then keeps the cast within a 32-bit int.
    expect(w, j, j.is_number_integer() || j.is_number_unsigned(), what, "a whole number");
    return static_cast<int>(number_value(w, j, what));
}

Vec2 get_vec2(const Where& w, const json& j, const std::string& what, bool allow_single = false)
{
    // The shorthand for equal axes: 2 becomes { 2, 2 }. Where allow_single is false, a lone number
    // falls through to the error below.
    if (allow_single && j.is_number()) {
        float v = number_value(w, j, what);
        return { v, v };
    }
    // The size is tested before the elements because indexing a const JSON array past its end is
    // undefined.
    expect(w, j, j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number(), what,
        allow_single ? "a number or [x, y]" : "[x, y]");
    return { number_value(w, j[0], what), number_value(w, j[1], what) };
}

// Gives 0 to 15 for a digit in either case, so 'c' and 'C' are both 12, and -1 for any other
// character.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Color get_color(const Where& w, const json& j, const std::string& what)
{
    std::string s = get_text(w, j, what);
    // The lengths are the '#' plus three or four pairs of digits. They also guarantee that the
    // loop below finds both digits of each pair and stays within v.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        w.fail(what + ": colour \"" + s + "\" is not #RRGGBB or #RRGGBBAA");
    uint8_t v[4] = { 0, 0, 0, 255 };
    // Each pair fills one channel. "#FF8000" gives 15 * 16 + 15 = 255, then 8 * 16 + 0 = 128, then
    // 0, and the fourth channel keeps its 255, which is opaque.
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = hex_digit(s[i]), lo = hex_digit(s[i + 1]);
        if (hi < 0 || lo < 0)
            w.fail(what + ": colour \"" + s + "\" is not #RRGGBB or #RRGGBBAA");
        v[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return { v[0], v[1], v[2], v[3] };
}

int get_choice(const Where& w, const json& j, const std::string& what, const std::vector<std::pair<std::string, int>>& names)
{
    std::string s = get_text(w, j, what);
    std::string all;
    // The match is exact, case included. The names passed over are gathered on the way, so by the
    // time the loop ends the error can list every accepted one.
    for (auto& [n, e] : names) {
        if (s == n)
            return e;
        all += all.empty() ? "" : ", ";
        all += n;
    }
    w.fail(what + ": \"" + s + "\" is not one of " + all);
}

Insets get_insets(const Where& w, const json& j, const std::string& what)
{
    if (j.is_number()) {
        float v = number_value(w, j, what);
        return { v, v, v, v };
    }
    // The size is checked along with the element types, so a list of two numbers, or one holding a
    // text, ends in the error below.
    if (j.is_array() && j.size() == 4 && std::all_of(j.begin(), j.end(), [](auto& x) { return x.is_number(); }))
        return { number_value(w, j[0], what), number_value(w, j[1], what), number_value(w, j[2], what),
            number_value(w, j[3], what) };
    w.fail(what + ": expected a number or [left, right, top, bottom], got " + type_word(j));
}

// Reads the keys of an object, each with its own handler; any other key is
// an error (a misspelt setting would otherwise be ignored).
using KeyHandlers = std::map<std::string, std::function<void(const json&)>>;
void read_keys(const Where& w, const json& obj, const std::string& what, const KeyHandlers& handlers,
    std::initializer_list<const char*> skip = {})
{
    // nlohmann's default object is sorted by key, so handlers run in alphabetical order and not as
    // written in the file. A handler that must come before another has to be called by hand, as
    // read_rect does for "anchor".
    for (auto& [key, value] : obj.items()) {
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding by its name.
        if (std::find_if(skip.begin(), skip.end(), [&key = key](const char* s) { return key == s; }) != skip.end())
            continue;
        auto it = handlers.find(key);
        if (it == handlers.end())
            w.fail((what.empty() ? "" : what + ": ") + "unknown setting \"" + key + "\"");
        it->second(value);
    }
}

// Corners and pivot are fractions, with y running from 0 at the top to 1 at the bottom.
struct AnchorPreset {
    const char* name;
    Vec2 min, max, pivot;
};
// An axis whose min and max differ is stretched. "top" spans x from 0 to 1 with y fixed at 0,
// while "column" spans y with x fixed at 0.5.
const AnchorPreset k_anchors[] = {
    { "center", { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 0.5f, 0.5f } },
    { "stretch", { 0, 0 }, { 1, 1 }, { 0.5f, 0.5f } },
    { "top", { 0, 0 }, { 1, 0 }, { 0.5f, 0 } },
    { "bottom", { 0, 1 }, { 1, 1 }, { 0.5f, 1 } },
    { "left", { 0, 0 }, { 0, 1 }, { 0, 0.5f } },
    { "right", { 1, 0 }, { 1, 1 }, { 1, 0.5f } },
    { "middle", { 0, 0.5f }, { 1, 0.5f }, { 0.5f, 0.5f } },
    { "column", { 0.5f, 0 }, { 0.5f, 1 }, { 0.5f, 0.5f } },
    { "top-left", { 0, 0 }, { 0, 0 }, { 0, 0 } },
    { "top-center", { 0.5f, 0 }, { 0.5f, 0 }, { 0.5f, 0 } },
    { "top-right", { 1, 0 }, { 1, 0 }, { 1, 0 } },
    { "middle-left", { 0, 0.5f }, { 0, 0.5f }, { 0, 0.5f } },
    { "middle-right", { 1, 0.5f }, { 1, 0.5f }, { 1, 0.5f } },
    { "bottom-left", { 0, 1 }, { 0, 1 }, { 0, 1 } },
    { "bottom-center", { 0.5f, 1 }, { 0.5f, 1 }, { 0.5f, 1 } },
    { "bottom-right", { 1, 1 }, { 1, 1 }, { 1, 1 } },
};

// Settings left out keep what r already holds. This lets one function read both a new node's rect
// and a partial override of a prefab's node.
void read_rect(const Where& w, const json& j, RectTransform& r)
{
    expect(w, j, j.is_object(), "rect", "an object");
    // Only a rect that sets anchors gets the stretched-axis size default, so
    // a prefab's rect overridden by position alone keeps its size.
    bool sets_anchors = j.contains("anchor") || j.contains("anchor_min") || j.contains("anchor_max");
    bool size_given = j.contains("size");
    KeyHandlers h {
        { "anchor", [&](const json& v) {
             std::string s = get_text(w, v, "rect anchor");
             for (auto& p : k_anchors)
                 if (s == p.name) {
                     // A preset writes both corners, so an "anchor_min" given beside it replaces
                     // just the one corner afterwards.
                     r.anchor_min = p.min;
                     r.anchor_max = p.max;
                     if (!j.contains("pivot"))
                         r.pivot = p.pivot;
                     return;
                 }
             w.fail("rect anchor: unknown anchor \"" + s + "\"");
         } },
        { "anchor_min", [&](const json& v) { r.anchor_min = get_vec2(w, v, "rect anchor_min"); } },
        { "anchor_max", [&](const json& v) { r.anchor_max = get_vec2(w, v, "rect anchor_max"); } },
        { "pivot", [&](const json& v) { r.pivot = get_vec2(w, v, "rect pivot"); } },
        { "pos", [&](const json& v) { r.anchored_position = get_vec2(w, v, "rect pos"); } },
        { "size", [&](const json& v) { r.size = get_vec2(w, v, "rect size"); } },
        { "scale", [&](const json& v) { r.scale = get_vec2(w, v, "rect scale", true); } },
        { "rotation", [&](const json& v) { r.rotation = get_number(w, v, "rect rotation"); } },
    };
    // The anchor shorthand goes first so explicit values override it.
    if (j.contains("anchor"))
        h["anchor"](j["anchor"]);
    // "anchor" was applied above, so it is passed over here and not reported as unknown.
    read_keys(w, j, "rect", h, { "anchor" });
    // Along a stretched axis the size is a margin: none unless given.
    if (sets_anchors && !size_given) {
        // Judged on the final anchors, whichever keys set them. {"anchor": "top"} ends with x from
        // 0 to 1 and y at 0 for both, so size.x becomes 0 and size.y keeps its value.
        if (r.anchor_min.x != r.anchor_max.x)
            r.size.x = 0;
        if (r.anchor_min.y != r.anchor_max.y)
            r.size.y = 0;
    }
}

// Node references are names joined by '/', each searched depth first among
// the descendants of the previous step; "" or "." is the design root.
Node* resolve_path(Node& root, const std::string& path)
{
    if (path.empty() || path == ".")
        return &root;
    Node* cur = &root;
    size_t start = 0;
    // For "Panel/Title" the first turn takes "Panel" up to the slash at 5, and the second starts
    // at 6, takes "Title" and breaks. Start may equal the size, so a trailing slash gives an empty
    // step and fails below.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (step.empty())
            return nullptr;
        // Only one match is followed for each step. If the "A" found has no "B" below it, "A/B"
        // fails even when another "A" has one.
        cur = cur->find_descendant(step);
        if (!cur)
            return nullptr;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return cur;
}

}   // namespace

// ---------------------------------------------------------------- DesignLoader
class DesignReader {
public:
    // The loader and the loading set are held by reference and must outlive the reader. A reader
    // serves one document: its depth and its queued references are not reset between designs.
    DesignReader(const DesignLoader& loader, std::string dir, std::set<std::string>& loading)
        : m_loader(loader)
        , m_dir(std::move(dir))
        , m_loading(loading)
    {
    }

    std::unique_ptr<Node> read_design(const json& doc, const std::string& file, const std::string& default_name)
    {
        m_file = file;
        Where w { file, "" };
        expect(w, doc, doc.is_object(), "design", "an object");
        auto root = read_node(doc, "", default_name);
        // The queued references hold raw pointers to components and call lists, so nothing may
        // remove those from the tree before this loop ends. The first reference that fails throws,
        // and the unique_ptr frees the whole tree.
        for (auto& r : m_refs)
            r(*root);
        return root;
    }

private:
    using Ref = std::function<void(Node& root)>;

    std::unique_ptr<Node> read_node(const json& j, const std::string& parent_path, const std::string& default_name)
    {
        // The node's own name is not known yet, so errors up to that point are reported on the
        // parent.
        Where pw { m_file, parent_path };
        expect(pw, j, j.is_object(), "child", "an object");
        std::string name = default_name;
        if (j.contains("name"))
            name = get_text(pw, j["name"], "child name");
        // A "prefab" key decides how the whole entry is read. Beside it, "children" or
        // "components" are unknown settings, because read_prefab_use has no handler for them.
        if (j.contains("prefab"))
            return read_prefab_use(j, parent_path, name);
        return read_plain_node(j, parent_path, name);
    }

    std::string child_path(const std::string& parent_path, const std::string& name, bool is_root) const
    {
        // The root's name is left out, so paths in messages have the form resolve_path takes:
        // "Panel" for a child of the root, "Panel/Title" one level further down.
        if (is_root)
            return "";
        return parent_path.empty() ? name : parent_path + "/" + name;
    }

    std::unique_ptr<Node> read_plain_node(const json& j, const std::string& parent_path, const std::string& name)
    {
        // The depth is 0 only for the document's top entry, as the "children" handler raises it
        // before reading any child.
        bool is_root = m_depth == 0;
        Where w { m_file, child_path(parent_path, name, is_root) };
        auto node = std::make_unique<Node>(name);
        // "name" was already used by read_node. Its empty handler only makes the key known to
        // read_keys.
        KeyHandlers h {
            { "name", [](const json&) {} },
            { "components", [&](const json& v) {
                 expect(w, v, v.is_array(), "components", "a list");
                 for (auto& c : v)
                     read_component(w, c, *node);
             } },
            { "controllers", [&](const json& v) {
                 expect(w, v, v.is_array(), "controllers", "a list");
                 for (auto& c : v)
                     read_controller(w, c, *node);
             } },
            { "children", [&](const json& v) {
                 expect(w, v, v.is_array(), "children", "a list");
                 // Raised for the whole list and lowered after it. A failure in between skips the
                 // decrement, but it also ends this reader's work.
                 ++m_depth;
                 for (auto& c : v) {
                     Where cw { m_file, w.node };
                     expect(cw, c, c.is_object(), "child", "an object");
                     // "Node" names a child that gives no name. The child is read with everything
                     // below it before it is attached here.
                     node->add_child(read_node(c, w.node, "Node"));
                 }
                 --m_depth;
             } },
        };
        read_node_keys(w, *node, h);
        read_keys(w, j, "", h);
        return node;
    }

    // {"prefab": "Prefabs/X", "name": ..., "rect": {...}, "shown": ...,
    //  "controller": "Type", "set": {"path": {...}}}
    std::unique_ptr<Node> read_prefab_use(const json& j, const std::string& parent_path, const std::string& name)
    {
        bool is_root = m_depth == 0;
        Where w { m_file, child_path(parent_path, name, is_root) };
        std::string prefab = get_text(w, j["prefab"], "prefab");
        // The set holds the designs being read at this moment, from the outermost inwards. A using
        // B using A is refused, while B used twice side by side is fine because load_nested
        // removes it after each use.
        if (m_loading.count(prefab))
            w.fail("prefab \"" + prefab + "\" includes itself");
        std::string controller;
        if (j.contains("controller")) {
            controller = get_text(w, j["controller"], "prefab controller");
            // Checked here so that the error names this use and not the prefab's file.
            if (!ControllerRegistry::instance().find(controller))
                w.fail("prefab controller: unknown controller type \"" + controller + "\"");
        }
        LoadError err;
        // The prefab is read by a reader of its own, so its references are already bound within
        // its own tree when it comes back. Changes made below cannot redirect them.
        auto node = m_loader.load_nested(prefab, &err, m_loading, controller);
        // Passed on unchanged, so the message names the file and node inside the prefab where
        // reading failed.
        if (!node)
            throw Fail { err.file, err.item, err.reason };
        // "prefab" and "controller" are dealt with above and are listed only as known keys. The
        // "name" handler runs just when the use gives one, otherwise the prefab root keeps its own
        // name.
        KeyHandlers h {
            { "prefab", [](const json&) {} },
            { "controller", [](const json&) {} },
            { "name", [&](const json&) { node->set_name(name); } },
            { "set", [&](const json& v) {
                 expect(w, v, v.is_object(), "prefab set", "an object of node paths");
                 for (auto& [path, values] : v.items())
                     read_nested_override(w, *node, path, values);
             } },
        };
        read_node_keys(w, *node, h);
        // Keys run alphabetically, which matters when "set" also addresses the prefab's root as
        // ".". Its values come after the use's own "rect" and "opacity" but before "shown" and
        // "tag".
        read_keys(w, j, "prefab use", h);
        return node;
    }

    // The settings a node of the tree may take anywhere: in its own entry,
    // in a prefab use, and in an override of a node inside a prefab.
    void read_node_keys(const Where& w, Node& node, KeyHandlers& h)
    {
        // These handlers hold w and node by reference, so both must live until read_keys has
        // finished with h.
        h["tag"] = [&w, &node](const json& v) { node.set_tag(get_text(w, v, "tag")); };
        h["shown"] = [&w, &node](const json& v) { node.set_shown(get_flag(w, v, "shown")); };
        h["opacity"] = [&w, &node](const json& v) { node.set_opacity(get_number(w, v, "opacity")); };
        h["rect"] = [&w, &node](const json& v) { read_rect(w, v, node.rect()); };
    }

    // "path": {"shown": false, "Text": {"text": "..."}}: the node's own keys,
    // and by type name the settings of its first component of that type.
    void read_nested_override(const Where& use, Node& prefab_root, const std::string& path, const json& values)
    {
        std::string inner = path == "." ? "" : path;
        // Builds the path shown in errors. Use "Menu" with path "Title" gives "Menu/Title", path
        // "." gives "Menu", and a use at the root gives just "Title".
        Where w { m_file, use.node.empty() ? inner : inner.empty() ? use.node
                                                                   : use.node + "/" + inner };
        Node* n = resolve_path(prefab_root, path);
        if (!n)
            use.fail("prefab set: no node \"" + path + "\" in the prefab");
        expect(w, values, values.is_object(), "prefab set", "an object");
        KeyHandlers h;
        read_node_keys(w, *n, h);
        for (auto& [key, v] : values.items()) {
            // The node's own keys come first. A key that is neither one of them nor a component
            // type gets no handler here, so read_keys rejects it.
            const ComponentInfo* info = h.count(key) ? nullptr : find_component(key);
            if (!info)
                continue;
            h[key] = [this, &w, n, info](const json& v) {
                Component* c = n->get_by_type_name(info->name);
                if (!c)
                    w.fail("prefab set: the node has no " + info->name);
                expect(w, v, v.is_object(), "prefab set " + info->name, "an object of settings");
                // Passing false makes "type" an ordinary key here, since the component type is
                // already the key of this object. Node paths set this way are queued in the outer
                // reader and so start from the outer design's root, not the prefab's.
                read_settings(w, v, *info, *c, false);
            };
        }
        read_keys(w, values, "prefab set", h);
    }

    // `calls` is the event's own list inside a component of the tree, so
    // the references resolved later can be written straight into it.
    void read_calls(const Where& w, const json& j, const std::string& what, bool has_text_value, std::vector<BoundCall>& calls)
    {
        expect(w, j, j.is_array(), what, "a list of calls");
        // Replaces what the list held, so an override of a prefab's event drops the prefab's
        // calls. The size is fixed now because the queued references address their call by index.
        calls.assign(j.size(), BoundCall {});
        for (size_t i = 0; i < j.size(); ++i)
            read_call(w, j[i], what, i, has_text_value, calls);
    }

    // {"target": "path", "controller": "Type", "op": "Name", "arg": ...}
    void read_call(const Where& w, const json& j, const std::string& what, size_t index, bool has_text_value,
        std::vector<BoundCall>& calls)
    {
        expect(w, j, j.is_object(), what, "a call object");
        // A call without "target" goes to the design root.
        std::string target = ".", type, op;
        // Null means that no "arg" was written. An explicit JSON null does count as an argument,
        // and no kind of operation accepts it.
        const json* arg = nullptr;
        KeyHandlers h {
            { "target", [&](const json& v) { target = get_text(w, v, what + " target"); } },
            { "controller", [&](const json& v) { type = get_text(w, v, what + " controller"); } },
            { "op", [&](const json& v) { op = get_text(w, v, what + " op"); } },
            { "arg", [&](const json& v) { arg = &v; } },
        };
        read_keys(w, j, what, h);
        // A missing key and an empty text are treated alike.
        if (type.empty())
            w.fail(what + ": a call needs \"controller\"");
        if (op.empty())
            w.fail(what + ": a call needs \"op\"");
        const ControllerInfo* info = ControllerRegistry::instance().find(type);
        if (!info)
            w.fail(what + ": unknown controller type \"" + type + "\"");
        auto it = info->ops.find(op);
        if (it == info->ops.end())
            w.fail(what + ": unknown operation \"" + op + "\" of " + type);
        using K = ControllerInfo::ArgKind;
        // The operation's kind decides below which JSON the argument may be, so a mismatch stops
        // the load and does not wait for the call to be made.
        K kind = it->second.kind;
        BoundCall& b = calls[index];
        b.controller = type;
        b.op = op;
        auto takes = [&](const char* word) { w.fail(what + ": operation \"" + op + "\" of " + type + " takes " + word); };
        auto kind_word = [&]() -> const char* {
            switch (kind) {
            case K::None:
                return "no argument";
            case K::Node:
                return "a node";
            case K::Text:
                return "a text";
            case K::Number:
                return "a number";
            case K::Flag:
                return "a flag";
            }
            return "";
        };
        std::string node_arg;
        if (!arg) {
            // An argument may be left out if the operation takes none, or takes a text and the
            // event carries one. In the second case call_bound supplies the event's text when it
            // fires.
            if (kind != K::None && !(kind == K::Text && has_text_value))
                takes(kind_word());
        } else if (kind == K::Node) {
            // Asking for exactly one key refuses anything written beside "node". The order of the
            // tests matters too, as a key may only be read from a const object once it is known to
            // be there.
            if (!arg->is_object() || !arg->contains("node") || arg->size() != 1 || !(*arg)["node"].is_string())
                takes("a node ({\"node\": \"path\"})");
            b.kind = BoundCall::Kind::Node;
            node_arg = (*arg)["node"].get<std::string>();
        } else if (kind == K::Text && arg->is_string()) {
            b.kind = BoundCall::Kind::Text;
            b.text_arg = arg->get<std::string>();
        } else if (kind == K::Number && arg->is_number()) {
            b.kind = BoundCall::Kind::Number;
            // Bounded: an int operation takes it through a cast.
            b.number_arg = number_value(w, *arg, what + ": operation \"" + op + "\" argument");
        } else if (kind == K::Flag && arg->is_boolean()) {
            b.kind = BoundCall::Kind::Flag;
            b.flag_arg = arg->get<bool>();
        } else {
            // Reached by an argument of the wrong type, and by any argument at all for an
            // operation that takes none.
            takes(kind_word());
        }
        // Targets and node arguments once the whole tree exists.
        auto* list = &calls;
        // Runs in the second pass, when this function's locals are gone, so everything is captured
        // by copy. The list pointer stays good because the list belongs to a component of the
        // tree.
        m_refs.push_back([this, w, what, target, node_arg, type, index, list](Node& root) {
            Node* t = resolve_path(root, target);
            if (!t)
                w.fail(what + ": no node \"" + target + "\" for the call target");
            // Only now can this be checked: the target may be written later in the file, along
            // with its controllers.
            if (!t->get_by_type_name(type))
                w.fail(what + ": node \"" + target + "\" has no " + type);
            (*list)[index].target = NodeRef(t);
            // An empty path is valid and means the root, so the path alone cannot tell whether
            // there is a node argument. {"node": ""} is recognised by its kind.
            if (!node_arg.empty() || (*list)[index].kind == BoundCall::Kind::Node) {
                Node* a = resolve_path(root, node_arg);
                if (!a)
                    w.fail(what + ": no node \"" + node_arg + "\" for the argument");
                (*list)[index].node_arg = NodeRef(a);
            }
        });
    }

    void read_component(const Where& w, const json& j, Node& node)
    {
        expect(w, j, j.is_object() && j.contains("type") && j["type"].is_string(), "component", "an object with a \"type\"");
        std::string type = j["type"].get<std::string>();
        const ComponentInfo* info = find_component(type);
        if (!info) {
            // Looks in the other registry only to give a better message when a controller was put
            // in the wrong list.
            if (ControllerRegistry::instance().find(type))
                w.fail("component \"" + type + "\" is a controller: list it under \"controllers\"");
            w.fail("unknown component type \"" + type + "\"");
        }
        // The component is attached to the node before its settings are read, and they come from
        // the same object that holds "type".
        read_settings(w, j, *info, *info->add(node));
    }

    // A component's settings by its declared kinds; any other key is an error.
    void read_settings(const Where& w, const json& j, const ComponentInfo& info, Component& c, bool typed = true)
    {
        for (auto& [key, value] : j.items()) {
            if (typed && key == "type")
                continue;
            std::string what = info.name + " " + key;
            // Accepted for every component, so a component type does not need to declare it.
            if (key == "enabled") {
                c.set_enabled(get_flag(w, value, what));
                continue;
            }
            auto it = info.settings.find(key);
            if (it == info.settings.end())
                w.fail(info.name + ": unknown setting \"" + key + "\"");
            read_setting(w, value, what, it->second, c);
        }
    }

    void read_setting(const Where& w, const json& v, const std::string& what, const Setting& s, Component& c)
    {
        using K = Setting::Kind;
        // The declared kind picks the reader that checks the JSON, and s.set then receives a value
        // of the matching C++ type. A new kind needs a case here, or its setting is passed over
        // without an error.
        switch (s.kind) {
        case K::Number:
            s.set(c, get_number(w, v, what));
            return;
        case K::Whole:
            s.set(c, get_int(w, v, what));
            return;
        case K::Flag:
            s.set(c, get_flag(w, v, what));
            return;
        case K::Text:
            s.set(c, get_text(w, v, what));
            return;
        case K::Asset: {
            std::string asset = get_text(w, v, what);
            // Checked while loading, so a missing file is reported with its node and setting.
            check_asset(w, asset, what);
            s.set(c, asset);
            return;
        }
        case K::Colour:
            s.set(c, get_color(w, v, what));
            return;
        case K::Point:
            s.set(c, get_vec2(w, v, what));
            return;
        case K::PointOrNumber:
            s.set(c, get_vec2(w, v, what, true));
            return;
        case K::Margins:
            s.set(c, get_insets(w, v, what));
            return;
        case K::Choice:
            s.set(c, get_choice(w, v, what, s.choices));
            return;
        case K::Calls:
        case K::TextCalls:
            // Only TextCalls events carry a text, so only their calls may leave out a text
            // operation's argument. The list is the component's own, filled in place.
            read_calls(w, v, what, s.kind == K::TextCalls, s.calls(c));
            return;
        case K::ButtonNode: {
            std::string path = get_text(w, v, what);
            Component* comp = &c;
            auto set = s.node;
            // Waits for the second pass, since both the node and its Button may come later in the
            // file. The pointer to the component stays good because the tree owns it.
            m_refs.push_back([w, what, path, comp, set](Node& root) {
                Node* n = resolve_path(root, path);
                if (!n)
                    w.fail(what + ": no node \"" + path + "\"");
                if (!n->get<Button>())
                    w.fail(what + ": \"" + path + "\" has no Button");
                set(*comp, n);
            });
            return;
        }
        }
    }

    void check_asset(const Where& w, const std::string& asset, const std::string& what)
    {
        namespace fs = std::filesystem;
        fs::path p(asset);
        std::error_code ec;
        // The name is searched for ".." anywhere, so "a..b.png" is refused too, not just a ".."
        // step.
        if (asset.empty() || p.is_absolute() || asset.find("..") != std::string::npos)
            w.fail(what + ": \"" + asset + "\" is not a file name under the assets folder");
        // With ec a file system error counts as a missing file. The throwing overload would raise
        // an exception that parse does not catch. A folder of that name is refused as well.
        if (!fs::is_regular_file(fs::path(m_dir) / p, ec))
            w.fail(what + ": no file \"" + asset + "\" in the assets folder");
    }

    // {"type": "X", "fields": {"Name": "path" | ["path", ...] | value}, "events": {"Name": [calls]}}
    void read_controller(const Where& w, const json& j, Node& node)
    {
        expect(w, j, j.is_object() && j.contains("type") && j["type"].is_string(), "controller", "an object with a \"type\"");
        std::string type = j["type"].get<std::string>();
        const ControllerInfo* info = ControllerRegistry::instance().find(type);
        if (!info)
            w.fail("unknown controller type \"" + type + "\"");
        // The node owns the controller from here on, so c can be used by the handlers and by the
        // references queued for later.
        Component* c = node.add_component(info->make());
        KeyHandlers h {
            { "enabled", [&](const json& v) { c->set_enabled(get_flag(w, v, type + " enabled")); } },
            { "fields", [&](const json& v) {
                 expect(w, v, v.is_object(), type + " fields", "an object");
                 for (auto& [field, value] : v.items())
                     read_field(w, *info, *c, field, value);
             } },
            { "events", [&](const json& v) {
                 expect(w, v, v.is_object(), type + " events", "an object");
                 for (auto& [event, calls] : v.items()) {
                     auto it = info->events.find(event);
                     if (it == info->events.end())
                         w.fail("unknown event \"" + event + "\" of " + type);
                     // These are Event<> members, which carry no value, hence the false: a call to
                     // a text operation must give its "arg".
                     read_calls(w, calls, type + " event \"" + event + "\"", false, it->second(*c));
                 }
             } },
        };
        // "type" was read above, so it is passed over here.
        read_keys(w, j, type, h, { "type" });
    }

    void read_field(const Where& w, const ControllerInfo& info, Component& c, const std::string& field, const json& value)
    {
        std::string what = info.name + " field \"" + field + "\"";
        // The kind of field decides when it is set: nodes and lists wait for the second pass,
        // plain values are written at once. A name described as more than one kind is taken as a
        // node first, then as a list.
        if (auto it = info.node_fields.find(field); it != info.node_fields.end()) {
            std::string path = get_text(w, value, what);
            auto set = it->second;
            Component* comp = &c;
            m_refs.push_back([w, what, path, set, comp](Node& root) {
                Node* n = resolve_path(root, path);
                if (!n)
                    w.fail(what + ": no node \"" + path + "\"");
                set(*comp, n);
            });
            return;
        }
        if (auto it = info.list_fields.find(field); it != info.list_fields.end()) {
            expect(w, value, value.is_array(), what, "a list of node paths");
            std::vector<std::string> paths;
            for (auto& p : value)
                paths.push_back(get_text(w, p, what));
            auto set = it->second;
            Component* comp = &c;
            m_refs.push_back([w, what, paths, set, comp](Node& root) {
                // All paths are resolved before the field is set, so it is never left half filled.
                // An empty list of paths sets an empty list.
                std::vector<Node*> nodes;
                for (auto& p : paths) {
                    Node* n = resolve_path(root, p);
                    if (!n)
                        w.fail(what + ": no node \"" + p + "\"");
                    nodes.push_back(n);
                }
                set(*comp, nodes);
            });
            return;
        }
        if (auto it = info.value_fields.find(field); it != info.value_fields.end()) {
            // read_value throws on a wrong type or a number beyond the field's type. Both are
            // turned into a Fail with the field's name, because around the reader parse catches
            // nothing else and the exception would leave the loader.
            try {
                it->second(c, value);
            } catch (const nlohmann::json::exception&) {
                w.fail(what + ": wrong value type (" + type_word(value) + ")");
            } catch (const std::range_error&) {
                w.fail(what + ": number out of range (" + value.dump() + ")");
            }
            return;
        }
        w.fail("unknown field \"" + field + "\" of " + info.name);
    }

    const DesignLoader& m_loader;
    std::string m_dir;
    // Shared with the readers of all nested prefabs, which is how a loop through several files is
    // noticed.
    std::set<std::string>& m_loading;
    std::string m_file;
    int m_depth { 0 };
    std::vector<Ref> m_refs;
};

namespace {

// A prefab played by another controller type: the one on its root and every
// call naming it take that type, before the design is read (and checked).
void swap_controller(json& doc, const std::string& type, const Where& w)
{
    // Each test guards the next, so nothing is indexed before its type and size are known. None or
    // several controllers would leave it open which one to replace.
    if (!doc.is_object() || !doc.contains("controllers") || !doc["controllers"].is_array() || doc["controllers"].size() != 1
        || !doc["controllers"][0].is_object() || !doc["controllers"][0].contains("type") || !doc["controllers"][0]["type"].is_string())
        w.fail("prefab controller: the prefab's root has not exactly one controller");
    json& own = doc["controllers"][0]["type"];
    // Copied before the next line overwrites it, as the walk still has to look for the old name.
    std::string old = own.get<std::string>();
    own = type;
    std::function<void(json&)> walk = [&](json& j) {
        // "op" marks a call. A nested prefab use may also have a "controller" but has no "op", so
        // it keeps its own type.
        if (j.is_object() && j.contains("op") && j.contains("controller") && j["controller"] == old)
            j["controller"] = type;
        // The test is what ends the recursion: iterating over a plain JSON value yields that value
        // itself, and walk would call itself without end.
        if (j.is_object() || j.is_array())
            for (auto& v : j)
                walk(v);
    };
    walk(doc);
}

bool read_file(const std::string& path, std::string* out)
{
    // Opened as binary so the parser gets the bytes unchanged. An empty file still counts as read
    // and then fails as a JSON error.
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream s;
    s << f.rdbuf();
    *out = s.str();
    return true;
}

// A design name is a relative path of plain steps.
bool valid_name(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    std::stringstream ss(name);
    std::string step;
    // Steps are compared whole, so "A/../B" and "A//B" are refused while "a..b" passes.
    while (std::getline(ss, step, '/'))
        if (step.empty() || step == "." || step == "..")
            return false;
    return true;
}

// Gives the root its name when the design has none: "Prefabs/CanvasLoading" becomes
// "CanvasLoading".
std::string last_step(const std::string& name)
{
    auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}   // namespace

std::string DesignLoader::path_of(const std::string& name) const { return m_dir + "/" + name + ".json"; }

bool DesignLoader::exists(const std::string& name) const
{
    std::error_code ec;
    // The name is tested first, so an invalid one is simply false and never reaches the file
    // system.
    return valid_name(name) && std::filesystem::is_regular_file(path_of(name), ec);
}

std::unique_ptr<Node> DesignLoader::load(const std::string& name, LoadError* error) const
{
    // Each load starts with an empty set. load_nested adds the design itself, so a design that
    // uses itself as a prefab is caught too.
    std::set<std::string> loading;
    return load_nested(name, error, loading);
}

std::unique_ptr<Node> DesignLoader::load_nested(const std::string& name, LoadError* error, std::set<std::string>& loading,
    const std::string& controller) const
{
    // An invalid name is not made into a path, so the error shows it as it was given.
    std::string file = valid_name(name) ? path_of(name) : name;
    auto fail = [&](std::string item, std::string reason) -> std::unique_ptr<Node> {
        if (error)
            *error = LoadError { file, std::move(item), std::move(reason) };
        return nullptr;
    };
    if (!valid_name(name))
        return fail("design name", "\"" + name + "\" is not a design name");
    std::string text;
    if (!read_file(file, &text))
        return fail("file", "cannot be read");
    loading.insert(name);
    auto root = parse(text, file, last_step(name), error, loading, controller);
    // Reached on failure too, because parse reports a bad design by returning null. Without it, a
    // second use of the same prefab in one design would be taken for a loop.
    loading.erase(name);
    return root;
}

std::unique_ptr<Node> DesignLoader::load_text(const std::string& json_text, const std::string& file_label, LoadError* error) const
{
    std::set<std::string> loading;
    // The label appears only in messages. Prefabs and assets named in the text are still looked up
    // in the assets folder.
    return parse(json_text, file_label, "Design", error, loading);
}

std::unique_ptr<Node> DesignLoader::parse(const std::string& text, const std::string& file, const std::string& default_name,
    LoadError* error, std::set<std::string>& loading, const std::string& controller) const
{
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Not only syntax: a number too large for a double (1e999) is an
        // out_of_range, and every unreadable design is a load error.
        if (error)
            *error = LoadError { file, "JSON", e.what() };
        return nullptr;
    }
    try {
        // Done inside the try, since it reports through Fail, and before reading, so that fields,
        // events and calls are checked against the new type.
        if (!controller.empty())
            swap_controller(doc, controller, Where { file, "" });
        DesignReader r(*this, m_dir, loading);
        return r.read_design(doc, file, default_name);
    } catch (const Fail& f) {
        // The caller may pass no error object and then learns of the failure only from the null
        // result.
        if (error)
            *error = LoadError { f.file, f.item, f.reason };
        return nullptr;
    }
}

}   // namespace engine
