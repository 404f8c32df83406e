// Script commands; their paths and conditions are in ScriptPath.
//
// Sections: dump · commands · run_script
#include "engine/script/ScriptRunner.h"
#include "engine/script/ScriptPath.h"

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

using script::Condition;
using script::Cursor;
using script::Failure;
using script::parse_path;
using script::parse_seconds;
using script::Path;
using script::Resolver;
using script::trim;

// ---------------------------------------------------------------- dump
nlohmann::ordered_json dump_node(const Node& n)
{
    // The ordered variant keeps keys in the order they are added, so each node prints as name,
    // shown, text, interactable, focused, children, and keys that don't apply are left out.
    nlohmann::ordered_json j;
    j["name"] = n.name();
    j["shown"] = n.shown();
    // A node with both components shows the Text. A filled password always prints as eight stars,
    // so its length stays hidden, while an empty one prints "" and a script can still tell the two
    // apart.
    if (auto* t = n.get<Text>())
        j["text"] = t->text();
    else if (auto* f = n.get<InputField>())
        // As the screen shows it: a password is never printed.
        j["text"] = f->password() ? std::string(f->text().empty() ? 0 : 8, '*') : f->text();
    if (auto* b = n.get<Button>())
        j["interactable"] = b->interactable();
    else if (auto* f = n.get<InputField>())
        j["interactable"] = f->interactable();
    // This function gets no engine as an argument, so it asks for the current one and skips the
    // key when there is none. A missing "focused" key means the node does not have the focus.
    if (Engine* e = Engine::current_or_null(); e && e->input().focused() == &n)
        j["focused"] = true;
    // kids refers to a value inside j, and adding another key to an ordered object can move its
    // values. That is why "children" comes last and nothing is added to j while kids is in use.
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
    // Keeps references only, so engine, host and stream must outlive the runner. The clock that
    // mark reads starts here, at construction.
    Runner(Engine& e, ScriptHost& h, std::ostream& out)
        : m_engine(e)
        , m_host(h)
        , m_out(out)
        , m_resolve(e)
    {
    }

    // The first word picks the command, and the same cursor goes on to it, standing just after
    // that word. Commands report trouble by throwing a Failure, so returning normally means the
    // line passed. Names are matched exactly, including case.
    void run(const std::string& line)
    {
        // The cursor is a view into line, which must stay alive and unchanged until the command
        // returns.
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
        // Written as a negated "greater than" so that a clock that became NaN fails too; with "<="
        // it would slip through.
        if (!(m_engine.time() > before))
            throw Failure { "the clock did not move in a frame" };
    }

    void open(Cursor& c)
    {
        std::string name = c.word();
        if (name.empty())
            throw Failure { "open needs a screen name" };
        // The line is checked to its end before the host is asked, so a malformed command does not
        // open anything.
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
        // Layout runs before the input call, here as in drag, hold and key, so that input works
        // with where the nodes are now.
        m_engine.layout();
        if (!m_engine.input().tap_node(*n, &reason))
            throw Failure { "cannot tap " + p.source + (reason.empty() ? "" : ": " + reason) };
        // The frame lets the engine react to the tap before the next script line looks at the
        // screens.
        frame();
    }

    void type(Cursor& c)
    {
        Path p = parse_path(c);
        // Only the one space after the path is dropped: two spaces before "hi" type " hi", and
        // nothing after the path sets an empty text.
        std::string text = c.rest_verbatim();
        Node* n = m_resolve.require(p);
        auto* f = n->get<InputField>();
        if (!f)
            throw Failure { p.source + " is not an input field" };
        // The text is set on the field directly, not through the input system, so what would stop
        // a person from typing there has to be checked here and just below.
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
        // There is one finger and one m_held_at, so a second hold has to wait for release.
        if (m_holding)
            throw Failure { "a finger is already held down" };
        // The raw pointer calls below return no reason, unlike drag_node, so hidden nodes are
        // turned away here.
        if (!piece->shown_in_tree() || !target->shown_in_tree())
            throw Failure { "cannot hold " + piece_path.source + ": it or its target is hidden" };
        m_engine.layout();
        // Both centres are copied before the press, so the route stays fixed even if the piece
        // follows the finger or the target moves.
        Vec2 from = piece->world_rect().centre();
        Vec2 to = target->world_rect().centre();
        m_engine.input().pointer_down(from);
        constexpr int steps = 8;
        // Starts at 1 because the press already stands at the start, and ends at k = 1, the target
        // itself. From x 100 to x 500 the moves go to 150, 200 and so on up to 500, with a frame
        // after each so the piece can follow.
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
        // The finger lifts at the point where hold left it; the target is not looked up again, so
        // it may have moved or closed since.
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
        // Without a condition the first pass returns, so the limit matters only with "until". The
        // condition is tested after each press, which means one press is made even if it held
        // beforehand.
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
        // Only whole frames run: at 1/60 s a frame, 0.01 s takes one frame, and 0 s takes none
        // because the slack puts the goal just before now.
        while (m_engine.time() < until)
            frame();
    }

    void until(Cursor& c)
    {
        std::string body = c.rest_trimmed();
        double bound = 30;
        // A trailing "within SECONDS" bounds the wait.
        size_t w = body.rfind(" within ");
        // The last " within " counts, and 8 is its length with both spaces. If more than one word
        // follows, as in "within two days", it belongs to the condition and the bound stays 30; a
        // single word is read as the seconds.
        if (w != std::string::npos) {
            std::string tail = trim(body.substr(w + 8));
            if (tail.find_first_of(" \t") == std::string::npos) {
                bound = parse_seconds(tail, "within");
                body = trim(body.substr(0, w));
            }
        }
        // The cursor views body, so the "within" part must be cut off before this point and body
        // left alone while the condition is parsed.
        Cursor cc(body);
        Condition cond = Condition::parse(cc);
        double deadline = m_engine.time() + bound;
        std::string reason;
        // The test comes before the deadline check: a condition that already holds passes without
        // a frame, and "within 0" still gets one look. The small slack keeps rounding in the
        // summed frame times from adding an extra frame.
        while (!cond.holds(m_engine, m_host, &reason)) {
            if (m_engine.time() >= deadline - 1e-9)
                throw Failure { "still not true after " + format_seconds(bound) + " s: " + reason };
            frame();
        }
    }

    void expect(Cursor& c)
    {
        // Tests once, on the state the previous command left, and runs no frame; until is the
        // command that waits.
        Condition cond = Condition::parse(c);
        std::string reason;
        if (!cond.holds(m_engine, m_host, &reason))
            throw Failure { reason };
    }

    void dump(Cursor& c)
    {
        nlohmann::ordered_json j;
        // Without a path the output is an array of all open roots; with one it is a single object,
        // so readers must expect either shape.
        if (c.at_end()) {
            j = nlohmann::ordered_json::array();
            for (Node* r : m_engine.screens().roots())
                j.push_back(dump_node(*r));
        } else {
            Path p = parse_path(c);
            c.expect_end("the path");
            j = dump_node(*m_resolve.require(p));
        }
        // Indent -1 puts the whole dump on one line. Bytes that are not valid UTF-8 become
        // replacement characters; the default handler would throw and fail the command.
        m_out << j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    }

    // Where a node is on the screen, in window pixels (a browser test touches it there).
    void where(Cursor& c)
    {
        Path p = parse_path(c);
        c.expect_end("the path");
        const Rect& r = m_resolve.require(p)->world_rect();
        // Each inner pair starts with a string, so the JSON library builds an object here, not an
        // array of arrays.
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
        // Prints what was added since the last log command: with 10 lines seen and 13 present,
        // indexes 10 to 12. The position counts from the front, so it relies on a log that only
        // grows at its end.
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
        // The error code form does not throw; a folder that could not be made is left for the
        // screenshot's own result to tell. A bare file name has no parent and skips this.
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
        // The shortest form is "@A.b", four characters. A dot at 1 would mean an empty type, and a
        // dot at the end an empty operation.
        if (target.size() < 4 || target[0] != '@' || dot == std::string::npos || dot == 1 || dot + 1 == target.size())
            throw Failure { "call needs @Type.Operation, not \"" + target + "\"" };
        // For "@Menu.Open" the dot is at 5, giving the four characters "Menu" from 1 and "Open"
        // from 6.
        std::string type = target.substr(1, dot - 1), op = target.substr(dot + 1);
        const ControllerInfo* info = ControllerRegistry::instance().find(type);
        if (!info)
            throw Failure { "no controller type " + type };
        auto it = info->ops.find(op);
        if (it == info->ops.end())
            throw Failure { type + " has no operation " + op };
        Arg arg;
        using K = ControllerInfo::ArgKind;
        // The registered operation decides how the rest of the line is read. This happens before
        // the controller is looked up, so a bad argument is reported even when no such controller
        // is open.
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
            // The empty check must come first, since end is still null then. "5px" fails because
            // parsing stops at the "p", and "inf", "nan" or an overflowing "1e999" fail the finite
            // check.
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
        // With several open controllers of the type, the first one found depth first gets the
        // call.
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
        // The error code form returns false for a path that cannot be examined, so that reads as a
        // missing file.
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
        // The sense is reversed: "off" sets offline to true.
        http->set_offline(w == "off");
    }

    static std::string format_seconds(double s)
    {
        char buf[32];
        // %g drops trailing zeros, so a bound of 30 reads "30" and not "30.000000".
        std::snprintf(buf, sizeof buf, "%g", s);
        return buf;
    }

    Engine& m_engine;
    ScriptHost& m_host;
    std::ostream& m_out;
    std::chrono::steady_clock::time_point m_started { std::chrono::steady_clock::now() };
    Resolver m_resolve;
    bool m_holding { false };
    // Means something only while m_holding is true.
    Vec2 m_held_at {};
    size_t m_log_seen { 0 };   // the first `log` prints everything since start-up
};

}   // namespace

// ---------------------------------------------------------------- run_script
int run_script(Engine& engine, ScriptHost& host, std::istream& in, std::ostream& out)
{
    // One runner serves the whole script, so a held finger, the log position and the start time
    // carry over from line to line.
    Runner runner(engine, host, out);
    std::string raw;
    // The count goes up in the loop header, so skipped blank and comment lines still count and the
    // number matches the script.
    for (int line_no = 1; std::getline(in, raw); ++line_no) {
        // With CRLF line ends, getline leaves the CR, which would otherwise end up in verbatim
        // typed text.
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
            // Failure does not derive from std::exception, so library errors need this second
            // handler to end the run in the same way.
            out << "FAIL line " << line_no << ": " << e.what() << "\n";
            out.flush();
            return 1;
        }
        // Flushed after each command, so a program reading the output gets the answer before the
        // next command runs.
        out.flush();
    }
    return 0;
}

}   // namespace engine
