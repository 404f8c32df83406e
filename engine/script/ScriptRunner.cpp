// Script commands, conditions and node paths.
//
// Sections: line reading · paths · conditions · dump · commands · run_script
#include "engine/script/ScriptRunner.h"

#include "engine/Components.h"
#include "engine/Design.h"
#include "engine/Input.h"
#include "engine/Screens.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>

namespace engine {

namespace {

// A command failed; the message is the reason printed after "FAIL line N: ".
struct Failure {
    std::string reason;
};

// ---------------------------------------------------------------- line reading
bool is_space(char c) { return c == ' ' || c == '\t'; }

std::string trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && is_space(s[b]))
        ++b;
    while (e > b && (is_space(s[e - 1]) || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return std::string(s.substr(b, e - b));
}

// Reads through a command line: words, paths, and the rest of the line.
class Cursor {
public:
    explicit Cursor(std::string_view s) : m_s(s) { }

    void skip_spaces()
    {
        while (m_i < m_s.size() && is_space(m_s[m_i]))
            ++m_i;
    }
    bool at_end()
    {
        skip_spaces();
        return m_i >= m_s.size();
    }
    std::string word()
    {
        skip_spaces();
        size_t b = m_i;
        while (m_i < m_s.size() && !is_space(m_s[m_i]))
            ++m_i;
        return std::string(m_s.substr(b, m_i - b));
    }
    // Everything after the single space that ends the previous token, as it
    // stands (typed texts may start or end with spaces, or be empty).
    std::string rest_verbatim()
    {
        if (m_i < m_s.size() && is_space(m_s[m_i]))
            ++m_i;
        std::string r(m_s.substr(m_i));
        m_i = m_s.size();
        return r;
    }
    std::string rest_trimmed()
    {
        std::string r = trim(m_s.substr(std::min(m_i, m_s.size())));
        m_i = m_s.size();
        return r;
    }
    size_t pos() const { return m_i; }
    std::string_view text() const { return m_s; }
    char peek() const { return m_i < m_s.size() ? m_s[m_i] : '\0'; }
    char get() { return m_i < m_s.size() ? m_s[m_i++] : '\0'; }
    void expect_end(const std::string& what)
    {
        if (!at_end())
            throw Failure { "unexpected \"" + std::string(m_s.substr(m_i)) + "\" after " + what };
    }

private:
    std::string_view m_s;
    size_t m_i { 0 };
};

double parse_seconds(const std::string& w, const std::string& what)
{
    char* end = nullptr;
    double v = w.empty() ? NAN : std::strtod(w.c_str(), &end);
    if (w.empty() || *end != '\0' || !std::isfinite(v) || v < 0)
        throw Failure { what + " needs a number of seconds, not \"" + w + "\"" };
    return v;
}

// ---------------------------------------------------------------- paths
struct Step {
    enum class Kind { Field, Name, Child, Text } kind;
    std::string name;          // Field: the type; Name; Text
    std::string field;         // Field
    std::optional<size_t> index;   // Field [i], Child #k
};

struct Path {
    std::string source;   // as written, for messages
    std::vector<Step> steps;
};

size_t parse_index(const std::string& digits, const std::string& step)
{
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        throw Failure { "bad index in path step \"" + step + "\"" };
    return static_cast<size_t>(std::stoul(digits));
}

Step parse_plain_step(const std::string& s, bool first)
{
    if (s.empty())
        throw Failure { "empty step in path" };
    if (s[0] == '@') {
        if (!first)
            throw Failure { "\"" + s + "\": only the first step of a path may name a controller field" };
        std::string body = s.substr(1);
        Step st { Step::Kind::Field, {}, {}, {} };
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
        if (first)
            throw Failure { "\"" + s + "\": a path cannot start with a child index" };
        return { Step::Kind::Child, {}, {}, parse_index(s.substr(1), s) };
    }
    return { Step::Kind::Name, s, {}, {} };
}

// Reads a path at the cursor; it ends at the first space outside quotes.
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
        throw Failure { "unexpected '" + std::string(1, ch) + "' after a quoted step in path" };
    }
    p.source = std::string(c.text().substr(start, c.pos() - start));
    return p;
}

// Why a path did not lead to a node. Missing nodes are a normal state for
// conditions (`until shown`, `hidden`); unknown types and fields are typos.
struct Unresolved {
    enum class Kind { Missing, Unknown } kind;
    std::string reason;
};

const std::string* node_text(const Node& n)
{
    if (auto* t = n.get<Text>())
        return &t->text();
    if (auto* f = n.get<InputField>())
        return &f->text();
    return nullptr;
}

template<class F> Node* depth_first(Node& n, bool include_self, const F& match)
{
    if (include_self && match(n))
        return &n;
    for (auto& k : n.children())
        if (Node* hit = depth_first(*k, true, match))
            return hit;
    return nullptr;
}

class Resolver {
public:
    explicit Resolver(Engine& e) : m_engine(e) { }

    // The node at `p`, or why there is none.
    Node* resolve(const Path& p, Unresolved* why) const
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

    Node* require(const Path& p) const
    {
        Unresolved why;
        Node* n = resolve(p, &why);
        if (!n)
            throw Failure { why.reason };
        return n;
    }

    // The first open controller of a type, depth first through the open screens.
    Component* find_controller(const std::string& type) const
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

private:
    static std::string describe(const Step& s)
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

    static Node* missing(Unresolved* why, std::string reason)
    {
        *why = { Unresolved::Kind::Missing, std::move(reason) };
        return nullptr;
    }

    Node* search(Node* under, const std::function<bool(Node&)>& match) const
    {
        if (under)
            return depth_first(*under, false, match);
        for (Node* r : m_engine.screens().roots())
            if (Node* hit = depth_first(*r, true, match))
                return hit;
        return nullptr;
    }

    Node* step(Node* at, const Step& s, const std::string& so_far, Unresolved* why) const
    {
        std::string where = at ? " under " + so_far : " in the open screens";
        switch (s.kind) {
        case Step::Kind::Field: {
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
            return missing(why, so_far + " has no child #" + std::to_string(*s.index) + " (it has " +
                    std::to_string(at->child_count()) + ")");
        case Step::Kind::Text:
            if (Node* n = search(at, [&](Node& n) {
                    const std::string* t = node_text(n);
                    return t && *t == s.name && n.shown_in_tree();
                }))
                return n;
            return missing(why, "no shown node with text \"" + s.name + "\"" + where);
        }
        return nullptr;
    }

    Engine& m_engine;
};

// ---------------------------------------------------------------- conditions
class Condition {
public:
    enum class Kind { Shown, Hidden, Focused, TextEquals, TextContains, Screen, LogContains };

    static Condition parse(Cursor& c)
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

    // Whether the condition holds now; `reason` says why not.
    bool holds(Engine& e, ScriptHost& host, std::string* reason) const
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
            for (const std::string& line : log->lines())
                if (line.find(m_text) != std::string::npos)
                    return true;
            *reason = "no debug line contains \"" + m_text + "\"";
            return false;
        }
        }
        return false;
    }

private:
    // A missing node settles the condition; an unknown type or field is a mistake in the script.
    static bool unknown_or(const Unresolved& why, std::string* reason, bool missing_result)
    {
        if (why.kind == Unresolved::Kind::Unknown)
            throw Failure { why.reason };
        *reason = why.reason;
        return missing_result;
    }

    Kind m_kind { Kind::Shown };
    Path m_path;
    std::string m_text;
};

// ---------------------------------------------------------------- dump
nlohmann::ordered_json dump_node(const Node& n)
{
    nlohmann::ordered_json j;
    j["name"] = n.name();
    j["shown"] = n.shown();
    if (auto* t = n.get<Text>())
        j["text"] = t->text();
    else if (auto* f = n.get<InputField>())
        // As the screen shows it: a password is never printed.
        j["text"] = f->password ? std::string(f->text().empty() ? 0 : 8, '*') : f->text();
    if (auto* b = n.get<Button>())
        j["interactable"] = b->interactable();
    else if (auto* f = n.get<InputField>())
        j["interactable"] = f->interactable();
    if (Engine* e = Engine::current_or_null(); e && e->input().focused() == &n)
        j["focused"] = true;
    if (n.child_count()) {
        auto& kids = j["children"] = nlohmann::ordered_json::array();
        for (auto& k : n.children())
            kids.push_back(dump_node(*k));
    }
    return j;
}

// ---------------------------------------------------------------- commands
class Runner {
public:
    Runner(Engine& e, ScriptHost& h, std::ostream& out) : m_engine(e), m_host(h), m_out(out), m_resolve(e) { }

    void run(const std::string& line)
    {
        Cursor c(line);
        std::string cmd = c.word();
        if (cmd == "open")
            open(c);
        else if (cmd == "tap")
            tap(c);
        else if (cmd == "type")
            type(c);
        else if (cmd == "drag")
            drag(c);
        else if (cmd == "hold")
            hold(c);
        else if (cmd == "release")
            release(c);
        else if (cmd == "advance")
            advance(c);
        else if (cmd == "until")
            until(c);
        else if (cmd == "expect")
            expect(c);
        else if (cmd == "dump")
            dump(c);
        else if (cmd == "where")
            where(c);
        else if (cmd == "log")
            log(c);
        else if (cmd == "shot")
            shot(c);
        else if (cmd == "key")
            key(c);
        else if (cmd == "call")
            call(c);
        else if (cmd == "prefs")
            prefs(c);
        else if (cmd == "camera")
            camera(c);
        else if (cmd == "network")
            network(c);
        else if (cmd == "mark")
            mark(c);
        else
            throw Failure { "unknown command \"" + cmd + "\"" };
    }

private:
    // One frame; the clock must move, or a loop waiting on it would never end.
    void frame()
    {
        double before = m_engine.time();
        m_host.frame();
        if (!(m_engine.time() > before))
            throw Failure { "the clock did not move in a frame" };
    }

    void open(Cursor& c)
    {
        std::string name = c.word();
        if (name.empty())
            throw Failure { "open needs a screen name" };
        c.expect_end("the screen name");
        std::string error;
        if (!m_host.open_screen(name, &error))
            throw Failure { "cannot open " + name + (error.empty() ? "" : ": " + error) };
        frame();   // the switch happens at the end of a frame
    }

    void tap(Cursor& c)
    {
        Path p = parse_path(c);
        c.expect_end("the path");
        Node* n = m_resolve.require(p);
        std::string reason;
        m_engine.layout();
        if (!m_engine.input().tap_node(*n, &reason))
            throw Failure { "cannot tap " + p.source + (reason.empty() ? "" : ": " + reason) };
        frame();
    }

    void type(Cursor& c)
    {
        Path p = parse_path(c);
        std::string text = c.rest_verbatim();
        Node* n = m_resolve.require(p);
        auto* f = n->get<InputField>();
        if (!f)
            throw Failure { p.source + " is not an input field" };
        if (!n->shown_in_tree())
            throw Failure { "cannot type into " + p.source + ": it is hidden" };
        if (!f->interactable())
            throw Failure { "cannot type into " + p.source + ": it is not interactable" };
        f->set_text(text);
        frame();
    }

    void drag(Cursor& c)
    {
        Path piece_path = parse_path(c);
        Path target_path = parse_path(c);
        c.expect_end("the target path");
        Node* piece = m_resolve.require(piece_path);
        Node* target = m_resolve.require(target_path);
        std::string reason;
        m_engine.layout();
        if (!m_engine.input().drag_node(*piece, *target, &reason))
            throw Failure { "cannot drag " + piece_path.source + (reason.empty() ? "" : ": " + reason) };
        frame();
    }

    // A drag that stops over TARGET with the finger still down (pictures of
    // a piece mid-drag); `release` lifts the finger there.
    void hold(Cursor& c)
    {
        Path piece_path = parse_path(c);
        Path target_path = parse_path(c);
        c.expect_end("the target path");
        Node* piece = m_resolve.require(piece_path);
        Node* target = m_resolve.require(target_path);
        if (m_holding)
            throw Failure { "a finger is already held down" };
        if (!piece->shown_in_tree() || !target->shown_in_tree())
            throw Failure { "cannot hold " + piece_path.source + ": it or its target is hidden" };
        m_engine.layout();
        Vec2 from = piece->world_rect().centre();
        Vec2 to = target->world_rect().centre();
        m_engine.input().pointer_down(from);
        constexpr int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            float k = static_cast<float>(i) / steps;
            m_engine.input().pointer_move(from + (to - from) * k);
            frame();
        }
        m_holding = true;
        m_held_at = to;
    }

    void release(Cursor& c)
    {
        c.expect_end("release");
        if (!m_holding)
            throw Failure { "no finger is held down" };
        m_holding = false;
        m_engine.input().pointer_up(m_held_at);
        frame();
    }

    // `key NAME`, or `key NAME until COND`: pressed again, a frame after
    // each, until COND holds (a person tabbing to the answer they want).
    void key(Cursor& c)
    {
        std::string name = c.word();
        auto k = key_from_name(name);
        if (!k)
            throw Failure { "key needs Tab, Shift+Tab, Enter, Space, Escape, Back, Left, Right, Up or Down, not \"" + name + "\"" };
        std::optional<Condition> cond;
        if (!c.at_end()) {
            if (c.word() != "until")
                throw Failure { "after the key name only \"until COND\" may follow" };
            cond = Condition::parse(c);
        }
        constexpr int max_presses = 60;
        std::string reason;
        for (int i = 0; i < max_presses; ++i) {
            m_engine.layout();
            m_engine.input().key(*k);
            frame();
            if (!cond || cond->holds(m_engine, m_host, &reason))
                return;
        }
        throw Failure { "still not true after " + std::to_string(max_presses) + " presses of " + name + ": " + reason };
    }

    void advance(Cursor& c)
    {
        double s = parse_seconds(c.word(), "advance");
        c.expect_end("the seconds");
        run_for(s);
    }

    void run_for(double seconds)
    {
        // A hair of slack so that 0.5 s is 30 frames of 1/60 s, not 31.
        double until = m_engine.time() + seconds - 1e-9;
        while (m_engine.time() < until)
            frame();
    }

    void until(Cursor& c)
    {
        std::string body = c.rest_trimmed();
        double bound = 30;
        // A trailing "within SECONDS" bounds the wait.
        size_t w = body.rfind(" within ");
        if (w != std::string::npos) {
            std::string tail = trim(body.substr(w + 8));
            if (tail.find_first_of(" \t") == std::string::npos) {
                bound = parse_seconds(tail, "within");
                body = trim(body.substr(0, w));
            }
        }
        Cursor cc(body);
        Condition cond = Condition::parse(cc);
        double deadline = m_engine.time() + bound;
        std::string reason;
        while (!cond.holds(m_engine, m_host, &reason)) {
            if (m_engine.time() >= deadline - 1e-9)
                throw Failure { "still not true after " + format_seconds(bound) + " s: " + reason };
            frame();
        }
    }

    void expect(Cursor& c)
    {
        Condition cond = Condition::parse(c);
        std::string reason;
        if (!cond.holds(m_engine, m_host, &reason))
            throw Failure { reason };
    }

    void dump(Cursor& c)
    {
        nlohmann::ordered_json j;
        if (c.at_end()) {
            j = nlohmann::ordered_json::array();
            for (Node* r : m_engine.screens().roots())
                j.push_back(dump_node(*r));
        } else {
            Path p = parse_path(c);
            c.expect_end("the path");
            j = dump_node(*m_resolve.require(p));
        }
        m_out << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    }

    // Where a node is on the screen, in window pixels (a browser test touches it there).
    void where(Cursor& c)
    {
        Path p = parse_path(c);
        c.expect_end("the path");
        const Rect& r = m_resolve.require(p)->world_rect();
        nlohmann::ordered_json j = { { "x", r.x }, { "y", r.y }, { "w", r.w }, { "h", r.h } };
        m_out << j.dump() << "\n";
    }

    // Wall-clock seconds since the run started, whatever clock the frames use.
    void mark(Cursor& c)
    {
        std::string name = c.word();
        if (name.empty())
            throw Failure { "mark needs a name" };
        c.expect_end("the name");
        std::chrono::duration<double> since = std::chrono::steady_clock::now() - m_started;
        char secs[32];
        std::snprintf(secs, sizeof secs, "%.3f", since.count());
        m_out << "mark " << name << " " << secs << "\n";
    }

    void log(Cursor& c)
    {
        c.expect_end("log");
        Log* log = m_host.log();
        if (!log)
            throw Failure { "no debug log" };
        const auto& lines = log->lines();
        for (size_t i = m_log_seen; i < lines.size(); ++i)
            m_out << lines[i] << "\n";
        m_log_seen = lines.size();
    }

    void shot(Cursor& c)
    {
        std::string file = c.rest_trimmed();
        if (file.empty())
            throw Failure { "shot needs a file name" };
        std::error_code ec;
        auto parent = std::filesystem::path(file).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
        m_engine.layout();
        if (!m_host.screenshot(file))
            throw Failure { "cannot save a screenshot to " + file };
    }

    void call(Cursor& c)
    {
        std::string target = c.word();
        size_t dot = target.find('.');
        if (target.size() < 4 || target[0] != '@' || dot == std::string::npos || dot == 1 || dot + 1 == target.size())
            throw Failure { "call needs @Type.Operation, not \"" + target + "\"" };
        std::string type = target.substr(1, dot - 1), op = target.substr(dot + 1);
        const ControllerInfo* info = ControllerRegistry::instance().find(type);
        if (!info)
            throw Failure { "no controller type " + type };
        auto it = info->ops.find(op);
        if (it == info->ops.end())
            throw Failure { type + " has no operation " + op };
        Arg arg;
        using K = ControllerInfo::ArgKind;
        switch (it->second.kind) {
        case K::None:
            c.expect_end(target + ", which takes no argument,");
            break;
        case K::Node: {
            Path p = parse_path(c);
            c.expect_end("the path");
            arg = m_resolve.require(p);
            break;
        }
        case K::Text:
            arg = c.rest_verbatim();
            break;
        case K::Number: {
            std::string w = c.word();
            char* end = nullptr;
            double v = w.empty() ? NAN : std::strtod(w.c_str(), &end);
            if (w.empty() || *end != '\0' || !std::isfinite(v))
                throw Failure { target + " takes a number, not \"" + w + "\"" };
            c.expect_end("the number");
            arg = v;
            break;
        }
        case K::Flag: {
            std::string w = c.word();
            if (w != "true" && w != "false")
                throw Failure { target + " takes true or false, not \"" + w + "\"" };
            c.expect_end("the flag");
            arg = w == "true";
            break;
        }
        }
        Component* ctl = m_resolve.find_controller(type);
        if (!ctl)
            throw Failure { "no open controller " + type };
        if (!ControllerRegistry::instance().invoke(ctl->node(), type, op, arg))
            throw Failure { "call " + target + " failed" };
        frame();
    }

    void prefs(Cursor& c)
    {
        std::string key = c.rest_trimmed();
        if (key.empty())
            throw Failure { "prefs needs a key" };
        Prefs* p = m_host.prefs();
        if (!p)
            throw Failure { "no preference store" };
        auto v = p->get(key);
        m_out << (v ? *v : std::string("(none)")) << "\n";
    }

    void camera(Cursor& c)
    {
        std::string file = c.rest_trimmed();
        if (file.empty())
            throw Failure { "camera needs a picture file" };
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            throw Failure { "no picture file " + file };
        Camera* cam = m_host.camera();
        if (!cam)
            throw Failure { "no camera" };
        cam->show_file(file);
    }

    void network(Cursor& c)
    {
        std::string w = c.word();
        c.expect_end("network " + w);
        if (w != "on" && w != "off")
            throw Failure { "network is on or off, not \"" + w + "\"" };
        Http* http = m_host.http();
        if (!http)
            throw Failure { "no network service" };
        http->set_offline(w == "off");
    }

    static std::string format_seconds(double s)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", s);
        return buf;
    }

    Engine& m_engine;
    ScriptHost& m_host;
    std::ostream& m_out;
    std::chrono::steady_clock::time_point m_started { std::chrono::steady_clock::now() };
    Resolver m_resolve;
    bool m_holding { false };
    Vec2 m_held_at {};
    size_t m_log_seen { 0 };   // the first `log` prints everything since start-up
};

} // namespace

// ---------------------------------------------------------------- run_script
int run_script(Engine& engine, ScriptHost& host, std::istream& in, std::ostream& out)
{
    Runner runner(engine, host, out);
    std::string raw;
    for (int line_no = 1; std::getline(in, raw); ++line_no) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::string line = trim(raw);
        // A comment is a whole line: '#' inside a path is a child index.
        if (line.empty() || line[0] == '#')
            continue;
        // Leading spaces go; the rest of the line (typed text) stays as written.
        size_t lead = raw.find_first_not_of(" \t");
        try {
            runner.run(raw.substr(lead));
        } catch (const Failure& f) {
            out << "FAIL line " << line_no << ": " << f.reason << "\n";
            out.flush();
            return 1;
        } catch (const std::exception& e) {
            out << "FAIL line " << line_no << ": " << e.what() << "\n";
            out.flush();
            return 1;
        }
        out.flush();
    }
    return 0;
}

} // namespace engine
