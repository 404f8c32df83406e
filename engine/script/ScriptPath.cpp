// The path language of scripted runs: line reading, paths, conditions.
//
// Sections: line reading · paths · conditions
#include "engine/script/ScriptPath.h"

#include "engine/Components.h"
#include "engine/Design.h"
#include "engine/Input.h"
#include "engine/Screens.h"
#include "engine/script/ScriptRunner.h"

#include <cmath>
#include <cstdlib>

namespace engine::script {

// ---------------------------------------------------------------- line reading
bool is_space(char c) { return c == ' ' || c == '\t'; }

// Line ends are removed only at the back, which takes care of "\r\n" left on a line. Text made of
// blanks alone gives an empty string.
std::string trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && is_space(s[b]))
        ++b;
    while (e > b && (is_space(s[e - 1]) || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return std::string(s.substr(b, e - b));
}

void Cursor::skip_spaces()
{
    while (m_i < m_s.size() && is_space(m_s[m_i]))
        ++m_i;
}

// Moves past blanks as it looks, so a later read starts at the next word.
bool Cursor::at_end()
{
    skip_spaces();
    return m_i >= m_s.size();
}

// Returns an empty string at the end of the line. The blank after the word stays unread, which
// rest_verbatim relies on.
std::string Cursor::word()
{
    skip_spaces();
    size_t b = m_i;
    while (m_i < m_s.size() && !is_space(m_s[m_i]))
        ++m_i;
    return std::string(m_s.substr(b, m_i - b));
}

// Drops just the one blank that separates the argument from the word before it; further blanks
// belong to the text. After a word followed by three spaces and "hi", the result is two spaces and
// "hi".
std::string Cursor::rest_verbatim()
{
    if (m_i < m_s.size() && is_space(m_s[m_i]))
        ++m_i;
    std::string r(m_s.substr(m_i));
    m_i = m_s.size();
    return r;
}

std::string Cursor::rest_trimmed()
{
    std::string r = trim(m_s.substr(std::min(m_i, m_s.size())));
    m_i = m_s.size();
    return r;
}

// Called after the last argument, so that leftovers stop the script instead of being ignored.
void Cursor::expect_end(const std::string& what)
{
    if (!at_end())
        throw Failure { "unexpected \"" + std::string(m_s.substr(m_i)) + "\" after " + what };
}

// The whole word must be a finite number of zero or more: "1.5" passes, while "2s", "inf" and "-1"
// fail.
double parse_seconds(const std::string& w, const std::string& what)
{
    char* end = nullptr;
    double v = w.empty() ? NAN : std::strtod(w.c_str(), &end);
    // The empty test has to come first: `end` is still null for an empty word and must not be
    // read.
    if (w.empty() || *end != '\0' || !std::isfinite(v) || v < 0)
        throw Failure { what + " needs a number of seconds, not \"" + w + "\"" };
    return v;
}

// ---------------------------------------------------------------- paths
namespace {

size_t parse_index(const std::string& digits, const std::string& step)
{
    // Nine digits at most, so stoul cannot overflow: 999999999 fits even in 32 bits. Allowing
    // digits alone also shuts out signs and blanks.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        throw Failure { "bad index in path step \"" + step + "\"" };
    return static_cast<size_t>(std::stoul(digits));
}

// Sorts an unquoted step by its first character. "@Menu.items[2]" gives a Field step with name
// "Menu", field "items" and index 2; "#3" gives child 3; anything else is a node name.
Step parse_plain_step(const std::string& s, bool first)
{
    if (s.empty())
        throw Failure { "empty step in path" };
    if (s[0] == '@') {
        if (!first)
            throw Failure { "\"" + s + "\": only the first step of a path may name a controller field" };
        std::string body = s.substr(1);
        Step st { Step::Kind::Field, {}, {}, {} };
        // The index is cut off before the dot is looked for, so the field name ends up without its
        // brackets.
        if (!body.empty() && body.back() == ']') {
            size_t open = body.rfind('[');
            if (open == std::string::npos)
                throw Failure { "bad index in path step \"" + s + "\"" };
            st.index = parse_index(body.substr(open + 1, body.size() - open - 2), s);
            body.resize(open);
        }
        size_t dot = body.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == body.size())
            throw Failure { "\"" + s + "\" is not @Type.field" };
        st.name = body.substr(0, dot);
        st.field = body.substr(dot + 1);
        return st;
    }
    if (s[0] == '#') {
        // Resolver::step uses the parent node for a Child step without checking it. This refusal
        // is what guarantees there is one.
        if (first)
            throw Failure { "\"" + s + "\": a path cannot start with a child index" };
        return { Step::Kind::Child, {}, {}, parse_index(s.substr(1), s) };
    }
    return { Step::Kind::Name, s, {}, {} };
}

}   // namespace

// Reads steps separated by "/" up to the first blank outside quotes and leaves that blank unread,
// so a condition can go on to its operator. Menu/#0/"Play" gives a Name, a Child and a Text step.
// A trailing "/" fails, because the step after it is empty.
Path parse_path(Cursor& c)
{
    c.skip_spaces();
    Path p;
    size_t start = c.pos();
    if (c.at_end())
        throw Failure { "missing node path" };
    for (;;) {
        bool first = p.steps.empty();
        if (c.peek() == '"') {
            c.get();
            std::string t;
            for (;;) {
                char ch = c.get();
                if (ch == '\0')
                    throw Failure { "unterminated quoted text in path" };
                if (ch == '"')
                    break;
                // A backslash escapes only a quote or another backslash; before any other
                // character it stays in the text.
                if (ch == '\\' && (c.peek() == '"' || c.peek() == '\\'))
                    ch = c.get();
                t += ch;
            }
            p.steps.push_back({ Step::Kind::Text, t, {}, {} });
        } else {
            std::string s;
            while (c.peek() != '\0' && c.peek() != '/' && !is_space(c.peek()))
                s += c.get();
            p.steps.push_back(parse_plain_step(s, first));
        }
        char ch = c.peek();
        if (ch == '/') {
            c.get();
            continue;
        }
        if (ch == '\0' || is_space(ch))
            break;
        // Only a quoted step can get here, as in "Play"x: an unquoted one reads on until a slash,
        // a blank or the end.
        throw Failure { "unexpected '" + std::string(1, ch) + "' after a quoted step in path" };
    }
    // Keeps the path as it was typed, quotes and escapes included, for the messages of
    // Condition::holds.
    p.source = std::string(c.text().substr(start, c.pos() - start));
    return p;
}

namespace {

// Tests a node before its children and takes children in order, so the first match in tree order
// wins. `include_self` concerns the starting node alone; everything below it is tested.
template<class F> Node* depth_first(Node& n, bool include_self, const F& match)
{
    if (include_self && match(n))
        return &n;
    for (auto& k : n.children())
        if (Node* hit = depth_first(*k, true, match))
            return hit;
    return nullptr;
}

std::string describe(const Step& s)
{
    switch (s.kind) {
    case Step::Kind::Field:
        return "@" + s.name + "." + s.field + (s.index ? "[" + std::to_string(*s.index) + "]" : "");
    case Step::Kind::Child:
        return "#" + std::to_string(*s.index);
    case Step::Kind::Text:
        return "\"" + s.name + "\"";
    case Step::Kind::Name:
        break;
    }
    return s.name;
}

// Reports something absent for now, as opposed to Unknown, which Condition::holds turns into a
// failure. `why` must not be null.
Node* missing(Unresolved* why, std::string reason)
{
    *why = { Unresolved::Kind::Missing, std::move(reason) };
    return nullptr;
}

}   // namespace

// Null means the node has neither component, which differs from having empty text. Text takes
// precedence when both are present.
const std::string* node_text(const Node& n)
{
    if (auto* t = n.get<Text>())
        return &t->text();
    if (auto* f = n.get<InputField>())
        return &f->text();
    return nullptr;
}

// Each step starts from the node the previous one found, with no going back: if the first "Row"
// has no "Label", Row/Label fails even when a second "Row" has one.
Node* Resolver::resolve(const Path& p, Unresolved* why) const
{
    Node* at = nullptr;
    std::string so_far;
    for (const Step& s : p.steps) {
        Node* next = step(at, s, so_far, why);
        if (!next)
            return nullptr;
        at = next;
        so_far += (so_far.empty() ? "" : "/") + describe(s);
    }
    return at;
}

Node* Resolver::require(const Path& p) const
{
    Unresolved why;
    Node* n = resolve(p, &why);
    if (!n)
        throw Failure { why.reason };
    return n;
}

// The match stores the component it finds and returns true to end the walk, so the first one in
// root order, then tree order, is returned.
Component* Resolver::find_controller(const std::string& type) const
{
    for (Node* r : m_engine.screens().roots()) {
        Component* found = nullptr;
        depth_first(*r, true, [&](Node& n) {
            found = n.get_by_type_name(type);
            return found != nullptr;
        });
        if (found)
            return found;
    }
    return nullptr;
}

// Under a node, the node itself is left out, so Row/Row needs a second "Row" inside the first.
// Without one, the roots of the open screens can match too.
Node* Resolver::search(Node* under, const std::function<bool(Node&)>& match) const
{
    if (under)
        return depth_first(*under, false, match);
    for (Node* r : m_engine.screens().roots())
        if (Node* hit = depth_first(*r, true, match))
            return hit;
    return nullptr;
}

Node* Resolver::step(Node* at, const Step& s, const std::string& so_far, Unresolved* why) const
{
    std::string where = at ? " under " + so_far : " in the open screens";
    switch (s.kind) {
    case Step::Kind::Field: {
        // Type and field are checked against the registry before any open controller is looked
        // for, so a misspelt name is reported as Unknown whatever is on screen.
        const ControllerInfo* info = ControllerRegistry::instance().find(s.name);
        if (!info) {
            *why = { Unresolved::Kind::Unknown, "no controller type " + s.name };
            return nullptr;
        }
        auto g = info->getters.find(s.field);
        if (g == info->getters.end()) {
            *why = { Unresolved::Kind::Unknown, s.name + " has no node field " + s.field };
            return nullptr;
        }
        Component* c = find_controller(s.name);
        if (!c)
            return missing(why, "no open controller " + s.name);
        std::vector<Node*> nodes = g->second(*c);
        // A step without an index means the first node: @Menu.items is the same as @Menu.items[0].
        size_t i = s.index.value_or(0);
        if (i >= nodes.size())
            return missing(why, describe(s) + ": the field holds " + std::to_string(nodes.size()) + " node(s)");
        if (!nodes[i])
            return missing(why, describe(s) + ": the node is gone");
        return nodes[i];
    }
    case Step::Kind::Name:
        if (Node* n = search(at, [&](Node& n) { return n.name() == s.name; }))
            return n;
        return missing(why, "no node named " + s.name + where);
    case Step::Kind::Child:
        if (Node* n = at->child(*s.index))
            return n;
        return missing(why, so_far + " has no child #" + std::to_string(*s.index) + " (it has " + std::to_string(at->child_count()) + ")");
    case Step::Kind::Text:
        // The text must match in full and the node must be shown, so a hidden node with the same
        // text does not get in the way of a visible one.
        if (Node* n = search(at, [&](Node& n) {
                const std::string* t = node_text(n);
                return t && *t == s.name && n.shown_in_tree();
            }))
            return n;
        return missing(why, "no shown node with text \"" + s.name + "\"" + where);
    }
    return nullptr;
}

// ---------------------------------------------------------------- conditions
namespace {

// A missing node settles the condition; an unknown type or field is a mistake in the script.
bool unknown_or(const Unresolved& why, std::string* reason, bool missing_result)
{
    if (why.kind == Unresolved::Kind::Unknown)
        throw Failure { why.reason };
    *reason = why.reason;
    return missing_result;
}

}   // namespace

// The first word picks the form, and each form reads its own arguments. In "text Menu/Title ==
// Hello world" the path stops at the blank, the operator is the next word and the remainder is the
// text to compare.
Condition Condition::parse(Cursor& c)
{
    Condition k;
    std::string w = c.word();
    if (w == "shown" || w == "hidden") {
        k.m_kind = w == "shown" ? Kind::Shown : Kind::Hidden;
        k.m_path = parse_path(c);
        c.expect_end("the path");
    } else if (w == "focused") {
        k.m_kind = Kind::Focused;
        k.m_path = parse_path(c);
        c.expect_end("the path");
    } else if (w == "text") {
        k.m_path = parse_path(c);
        std::string op = c.word();
        if (op == "==")
            k.m_kind = Kind::TextEquals;
        else if (op == "~")
            k.m_kind = Kind::TextContains;
        else
            throw Failure { "text condition needs == or ~ after the path, not \"" + op + "\"" };
        // Takes the rest of the line, so the text may contain blanks and no end check is needed.
        // Quotes are not removed here, unlike in a path step.
        k.m_text = trim(c.rest_verbatim());
    } else if (w == "screen") {
        k.m_kind = Kind::Screen;
        k.m_text = c.word();
        if (k.m_text.empty())
            throw Failure { "screen condition needs a name" };
        c.expect_end("the screen name");
    } else if (w == "log") {
        k.m_kind = Kind::LogContains;
        if (c.word() != "~")
            throw Failure { "log condition is: log ~ TEXT" };
        k.m_text = trim(c.rest_verbatim());
    } else {
        throw Failure { "unknown condition \"" + w + "\" (shown, hidden, focused, text, screen, log)" };
    }
    return k;
}

// Resolves the path anew on each call, so the answer follows the tree as it is now. `reason` must
// not be null and is of use only when the result is false, since a missing node fills it even
// where "hidden" holds.
bool Condition::holds(Engine& e, ScriptHost& host, std::string* reason) const
{
    Resolver r(e);
    Unresolved why;
    switch (m_kind) {
    case Kind::Shown: {
        Node* n = r.resolve(m_path, &why);
        if (!n)
            return unknown_or(why, reason, false);
        if (n->shown_in_tree())
            return true;
        *reason = m_path.source + " is hidden";
        return false;
    }
    case Kind::Hidden: {
        Node* n = r.resolve(m_path, &why);
        // A node that cannot be found counts as hidden, so this also holds once its screen has
        // closed.
        if (!n)
            return unknown_or(why, reason, true);
        if (!n->shown_in_tree())
            return true;
        *reason = m_path.source + " is shown";
        return false;
    }
    case Kind::Focused: {
        Node* n = r.resolve(m_path, &why);
        if (!n)
            return unknown_or(why, reason, false);
        e.layout();
        Node* f = e.input().focused();
        // Focus on an ancestor counts: a label inside a focused button is focused, but a panel is
        // not focused because a button inside it is.
        if (f && (f == n || f->is_ancestor_of(n)))
            return true;
        *reason = m_path.source + " is not focused (the focus is on " + (f ? "'" + f->name() + "'" : std::string("nothing")) + ")";
        return false;
    }
    case Kind::TextEquals:
    case Kind::TextContains: {
        Node* n = r.resolve(m_path, &why);
        if (!n)
            return unknown_or(why, reason, false);
        const std::string* t = node_text(*n);
        if (!t) {
            *reason = m_path.source + " has no text";
            return false;
        }
        bool ok = m_kind == Kind::TextEquals ? *t == m_text : t->find(m_text) != std::string::npos;
        if (!ok)
            *reason = m_path.source + " has text \"" + *t + "\"";
        return ok;
    }
    case Kind::Screen:
        // Asks whether the screen is open, not whether it is the active one; the active screen is
        // named only in the reason.
        if (e.screens().is_open(m_text))
            return true;
        *reason = "screen " + m_text + " is not open (active: " + e.screens().active() + ")";
        return false;
    case Kind::LogContains: {
        Log* log = host.log();
        if (!log) {
            *reason = "no debug log";
            return false;
        }
        // The text has to lie within a single line, and any line the log holds will do, however
        // early it was written.
        for (const std::string& line : log->lines())
            if (line.find(m_text) != std::string::npos)
                return true;
        *reason = "no debug line contains \"" + m_text + "\"";
        return false;
    }
    }
    return false;
}

}   // namespace engine::script
