// The path language of scripted runs: reading a command line, node paths
// and the conditions that `until`, `expect` and `key ... until` wait on.
//
// Sections: failures and line reading · paths · conditions
//
// Parsing needs no engine; resolving a path or testing a condition looks at
// the open screens of an engine. The syntax is described in
// engine/script/README.md.
#pragma once

#include "engine/Engine.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ScriptHost;

namespace script {

// ---------------------------------------------------------------- failures and line reading
// A command failed; the message is the reason printed after "FAIL line N: ".
struct Failure {
    std::string reason;
};

bool is_space(char c);
// Without the spaces and tabs around it (and a line's CR/LF at its end).
std::string trim(std::string_view s);

// Reads through a command line: words, paths, and the rest of the line.
class Cursor {
public:
    explicit Cursor(std::string_view s)
        : m_s(s)
    {
    }

    void skip_spaces();
    bool at_end();
    std::string word();
    // Everything after the single space that ends the previous token, as it
    // stands (typed texts may start or end with spaces, or be empty).
    std::string rest_verbatim();
    std::string rest_trimmed();
    size_t pos() const { return m_i; }
    std::string_view text() const { return m_s; }
    char peek() const { return m_i < m_s.size() ? m_s[m_i] : '\0'; }
    char get() { return m_i < m_s.size() ? m_s[m_i++] : '\0'; }
    // Throws a Failure naming what was left after `what`.
    void expect_end(const std::string& what);

private:
    std::string_view m_s;
    size_t m_i { 0 };
};

// A finite, non-negative number of seconds; a Failure naming `what` otherwise.
double parse_seconds(const std::string& w, const std::string& what);

// ---------------------------------------------------------------- paths
struct Step {
    enum class Kind { Field,
        Name,
        Child,
        Text } kind;
    std::string name;              // Field: the type; Name; Text
    std::string field;             // Field
    std::optional<size_t> index;   // Field [i], Child #k
};

struct Path {
    std::string source;   // as written, for messages
    std::vector<Step> steps;
};

// Reads a path at the cursor; it ends at the first space outside quotes.
Path parse_path(Cursor& c);

// Why a path did not lead to a node. Missing nodes are a normal state for
// conditions (`until shown`, `hidden`); unknown types and fields are typos.
struct Unresolved {
    enum class Kind { Missing,
        Unknown } kind;
    std::string reason;
};

// The text a Text or InputField shows; none for other nodes.
const std::string* node_text(const Node& n);

class Resolver {
public:
    explicit Resolver(Engine& e)
        : m_engine(e)
    {
    }

    // The node at `p`, or why there is none.
    Node* resolve(const Path& p, Unresolved* why) const;
    // The node at `p`; a Failure with the reason when there is none.
    Node* require(const Path& p) const;
    // The first open controller of a type, depth first through the open screens.
    Component* find_controller(const std::string& type) const;

private:
    Node* search(Node* under, const std::function<bool(Node&)>& match) const;
    Node* step(Node* at, const Step& s, const std::string& so_far, Unresolved* why) const;

    Engine& m_engine;
};

// ---------------------------------------------------------------- conditions
class Condition {
public:
    enum class Kind {
        Shown,
        Hidden,
        Focused,
        TextEquals,
        TextContains,
        Screen,
        LogContains,
    };

    // Reads the condition that fills the rest of the cursor's line.
    static Condition parse(Cursor& c);

    // Whether the condition holds now; `reason` says why not. A path that
    // names an unknown type or field throws a Failure.
    bool holds(Engine& e, ScriptHost& host, std::string* reason) const;

private:
    Kind m_kind { Kind::Shown };
    Path m_path;
    std::string m_text;
};

}   // namespace script
}   // namespace engine
