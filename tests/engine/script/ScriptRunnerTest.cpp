/*
 * Runs whole scripts through run_script against a real engine and a fake host, then checks the
 * exit status, the printed text and what the app did. The fixture writes two small designs to
 * disk, opens Tela and steps one frame; run then feeds a script in as a stream and keeps its
 * output. Commands reach the design's nodes and the ScriptProbe controller, which records its
 * calls, while FakeHost supplies frames, preferences, camera and network. One engine serves all
 * the runs within a test, so time, open screens and recorded calls carry over from one run to the
 * next.
 */
#include "engine/script/ScriptRunner.h"

#include "engine/Components.h"
#include "engine/Design.h"
#include "engine/Screens.h"
#include "tests/engine/DesignFakes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace {

// The NodeRef is taken by value so that the coroutine frame holds its own reference across the
// wait.
engine::Task<> show_later(engine::NodeRef n, double seconds)
{
    co_await engine::wait_seconds(seconds);
    // The reference is tested after the wait, not before, since the node may have gone while the
    // coroutine was suspended.
    if (n)
        n->set_shown(true);
}

}   // namespace

// Bound by the script test design: records what scripts make it do.
class ScriptProbe : public engine::Controller<ScriptProbe> {
public:
    // These strings are the names that scripts and the design's JSON use, as in
    // @ScriptProbe.itens[1] or "op": "Clicar". Renaming one here breaks the paths and bindings
    // that spell it.
    static void describe(engine::ControllerBuilder<ScriptProbe>& b)
    {
        b.field("painel", &ScriptProbe::painel)
            .field("mensagem", &ScriptProbe::mensagem)
            .list("itens", &ScriptProbe::itens)
            .op("Clicar", &ScriptProbe::Clicar)
            .op("Digitado", &ScriptProbe::Digitado)
            .op("MostrarDepois", &ScriptProbe::MostrarDepois)
            .op("Registrar", &ScriptProbe::Registrar)
            .op("Marcar", &ScriptProbe::Marcar)
            .op("Escolher", &ScriptProbe::Escolher);
    }
    engine::NodeRef painel;
    engine::NodeRef mensagem;
    std::vector<engine::NodeRef> itens;

    void Clicar() { calls.push_back("Clicar"); }
    void Digitado(std::string t) { calls.push_back("Digitado " + t); }
    // The operation returns as soon as the coroutine is started, so the script goes straight on to
    // its next command while the message is still hidden.
    void MostrarDepois(double s) { start(show_later(mensagem, s)); }
    void Registrar(std::string t) { engine::Engine::current().log(t); }
    void Marcar(bool f) { calls.push_back(f ? "Marcar true" : "Marcar false"); }
    // The name of the node is recorded, which tells whether a path argument reached the label or
    // the button around it; null is recorded as "-".
    void Escolher(engine::Node* n) { calls.push_back("Escolher " + (n ? n->name() : "-")); }

    std::vector<std::string> calls;
};
AULA_CONTROLLER(ScriptProbe);

namespace {

// The order of the children matters to the tests: within Painel, #1 is Caminho and #4 is Botao,
// and the error for #9 counts all 6, the hidden one included. Lista/A and Lista/B share the text
// "x" but only B is shown, which is what makes the lookup by text tell them apart. The fields and
// operations named here have to match ScriptProbe::describe.
const char* k_design = R"({
  "name": "Tela",
  "rect": { "anchor": "stretch" },
  "components": [ { "type": "ScreenScaler", "reference": [720, 1280] } ],
  "controllers": [ { "type": "ScriptProbe",
    "fields": { "painel": "Painel", "mensagem": "Mensagem", "itens": ["Lista/A", "Lista/B"] } } ],
  "children": [
    { "name": "Painel", "rect": { "anchor": "stretch" },
      "children": [
        { "name": "Titulo", "components": [ { "type": "Text", "text": "Bem-vindo" } ] },
        { "name": "Caminho", "components": [ { "type": "Text", "text": "a/b \"c\"" } ] },
        { "name": "Campo", "components": [ { "type": "Shape" },
            { "type": "InputField", "on_value_changed": [ { "controller": "ScriptProbe", "op": "Digitado" } ] } ] },
        { "name": "Segredo", "components": [ { "type": "InputField", "password": true } ] },
        { "name": "Botao", "components": [ { "type": "Shape" },
            { "type": "Button", "on_click": [ { "controller": "ScriptProbe", "op": "Clicar" } ] } ],
          "children": [ { "name": "Rotulo", "components": [ { "type": "Text", "text": "OK" } ] } ] },
        { "name": "Escondido", "shown": false, "components": [ { "type": "Text", "text": "Oculto" } ] }
      ] },
    { "name": "Lista",
      "children": [
        { "name": "A", "shown": false, "components": [ { "type": "Text", "text": "x" } ] },
        { "name": "B", "components": [ { "type": "Text", "text": "x" } ] }
      ] },
    { "name": "Mensagem", "shown": false, "components": [ { "type": "Text", "text": "Pronto" } ] }
  ]
})";

class MemoryPrefs : public engine::Prefs {
public:
    std::optional<std::string> get(const std::string& key) const override
    {
        // An absent key gives nullopt rather than an empty string, which is how the prefs command
        // can print "(none)" for it.
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    void set(const std::string& key, std::string value) override { values[key] = std::move(value); }
    void remove(const std::string& key) override { values.erase(key); }
    bool flush() override { return true; }
    std::map<std::string, std::string> values;
};

class FakeCamera : public engine::Camera {
public:
    bool start() override { return true; }
    void stop() override { }
    bool running() const override { return true; }
    std::optional<engine::Frame> latest() override { return std::nullopt; }
    void show_file(const std::string& path) override { shown = path; }
    std::string shown;
};

// Frames of 1/60 s on the virtual clock; nothing is drawn.
class FakeHost : public engine::ScriptHost {
public:
    explicit FakeHost(engine::Engine& e, fakes::Log& log, fakes::Http& http)
        : m_engine(e)
        , m_log(log)
        , m_http(http)
    {
    }
    // Time moves only when a frame is asked for, so waits of many seconds finish quickly and end
    // on a predictable frame.
    void frame() override { m_engine.step(1.0 / 60); }
    bool screenshot(const std::string& path) override
    {
        // Only the path is recorded and no picture is written, so tests check the request and not
        // a file.
        shots.push_back(path);
        return true;
    }
    engine::Prefs* prefs() override { return &prefs_store; }
    engine::Camera* camera() override { return &cam; }
    engine::Http* http() override { return &m_http; }
    // This is the same log the engine writes to through its services, so lines logged by the app
    // can be read back by the script's log command and log condition.
    engine::Log* log() override { return &m_log; }
    bool open_screen(const std::string& name, std::string* error) override { return m_engine.screens().open(name, error); }

    MemoryPrefs prefs_store;
    FakeCamera cam;
    std::vector<std::string> shots;

private:
    engine::Engine& m_engine;
    fakes::Log& m_log;
    fakes::Http& m_http;
};

class ScriptRun : public ::testing::Test {
protected:
    static std::string assets()
    {
        // The static initialiser runs once per process, so the designs are written for the first
        // test that asks and reused by later ones in that process.
        static std::string dir = [] {
            // One folder per process: CTest runs the cases side by side.
            auto d = std::filesystem::path(AULA_BINARY_DIR) / ("script-test-assets-" + std::to_string(::getpid()));
            std::filesystem::create_directories(d);
            // Each stream is a temporary that closes at the end of its statement, so the design is
            // fully on disk before an engine opens it.
            std::ofstream(d / "Tela.json") << k_design;
            std::ofstream(d / "Outra.json") << R"({ "name": "Outra" })";
            return d.string();
        }();
        return dir;
    }

    // Members are built in declaration order, whatever the order written here. log and http must
    // stay declared before m_engine, because services() hands out their addresses, and host after
    // it, because it holds a reference to the engine. Destruction then runs the other way round,
    // so the engine goes before the services it points to.
    ScriptRun()
        : m_engine(services(), assets())
        , host(m_engine, log, http)
    {
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow. The single step means that tests begin one frame in, not at time zero.
        EXPECT_TRUE(m_engine.screens().open("Tela"));
        m_engine.step(1.0 / 60);
    }

    engine::Services services()
    {
        engine::Services s;
        s.log = &log;
        s.http = &http;
        return s;
    }

    // Runs a script; returns its exit status and keeps what it printed.
    int run(const std::string& script)
    {
        // A fresh stream per call makes line numbers in FAIL messages start again at 1, even
        // though the engine keeps its state.
        std::istringstream in(script);
        std::ostringstream out;
        int status = engine::run_script(m_engine, host, in, out);
        printed = out.str();
        return status;
    }

    // The result is dereferenced unchecked, so a test may call this only while Tela is open.
    ScriptProbe& probe() { return *m_engine.screens().find_single<ScriptProbe>(); }
    engine::Engine& engine() { return m_engine; }

    fakes::Log log;
    fakes::Http http;

private:
    engine::Engine m_engine;

protected:
    FakeHost host;
    std::string printed;
};

TEST_F(ScriptRun, PathsReachNodesByEveryKindOfStep)
{
    struct Case {
        const char* path;
        const char* node;
    };
    const Case cases[] = {
        { "Titulo", "Titulo" },
        { "Painel/Botao/Rotulo", "Rotulo" },
        { "Tela/Painel/#1", "Caminho" },
        { "Painel/#4/#0", "Rotulo" },
        { "@ScriptProbe.painel", "Painel" },
        { "@ScriptProbe.itens", "A" },
        { "@ScriptProbe.itens[1]", "B" },
        { "@ScriptProbe.painel/Botao", "Botao" },
        { R"("a/b \"c\"")", "Caminho" },
        { R"(Painel/"OK")", "Rotulo" },
        { R"(Painel/"OK"/..)", nullptr },   // not a step kind: no node named ..
        { R"("x")", "B" },                  // A has the text too, but is hidden
        { "Escondido", "Escondido" },       // by name, hidden nodes count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int status = run(std::string("dump ") + c.path + "\n");
        // A null node marks a path that must fail; the loop moves on because a FAIL line is not
        // JSON and parsing it would throw.
        if (!c.node) {
            EXPECT_EQ(status, 1);
            continue;
        }
        ASSERT_EQ(status, 0) << printed;
        EXPECT_EQ(nlohmann::json::parse(printed)["name"], c.node);
    }
}

TEST_F(ScriptRun, PathErrorsSayWhatIsMissing)
{
    struct Case {
        const char* path;
        const char* reason;
    };
    // SampleTela is a known type with no open screen, so its message differs from the one for
    // Desconhecido, which names no type at all. The reasons are fragments to be found inside the
    // printed line.
    const Case cases[] = {
        { "Nada", "no node named Nada in the open screens" },
        { "Painel/Nada", "no node named Nada under Painel" },
        { "Painel/#9", "Painel has no child #9 (it has 6)" },
        { "@Desconhecido.campo", "no controller type Desconhecido" },
        { "@ScriptProbe.nada", "ScriptProbe has no node field nada" },
        { "@SampleTela.Painel", "no open controller SampleTela" },
        { "@ScriptProbe.itens[2]", "@ScriptProbe.itens[2]: the field holds 2 node(s)" },
        { R"("Oculto")", "no shown node with text \"Oculto\" in the open screens" },
        { R"(Painel/"Pronto")", "no shown node with text \"Pronto\" under Painel" },
        { R"("sem fim)", "unterminated quoted text in path" },
        { "#0", "#0\": a path cannot start with a child index" },
        { "Painel/@ScriptProbe.painel", "only the first step of a path may name a controller field" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(run(std::string("dump ") + c.path + "\n"), 1);
        EXPECT_NE(printed.find(std::string("FAIL line 1: ")), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
    }
}

TEST_F(ScriptRun, UntilWaitsOnTheClockUpToItsBound)
{
    ASSERT_EQ(run("call @ScriptProbe.MostrarDepois 2\n"
                  "expect hidden Mensagem\n"
                  "until shown Mensagem within 3\n"
                  "expect text \"Pronto\" == Pronto\n"),
        0)
        << printed;
    // Shown on the first frame at or after 2 s, and the wait stopped there.
    EXPECT_GE(engine().time(), 2.0);
    // The fixture had already stepped one frame, so the 2 s end at about 2.017; the limit of 2.05
    // leaves two frames of slack.
    EXPECT_LT(engine().time(), 2.05);

    double start = engine().time();
    EXPECT_EQ(run("# the message is already shown; the title never changes\n"
                  "\n"
                  "until text Titulo == Adeus within 1.5\n"
                  "call @ScriptProbe.Clicar\n"),
        1);
    EXPECT_EQ(printed, "FAIL line 3: still not true after 1.5 s: Titulo has text \"Bem-vindo\"\n");
    // The tolerance of 0.02 is a little more than one frame (0.0167 s), since a wait can end only
    // on a frame.
    EXPECT_NEAR(engine().time() - start, 1.5, 0.02);
    EXPECT_TRUE(probe().calls.empty()) << "the run stops at the failure";

    start = engine().time();
    // No node is called Nunca, yet the wait runs its full length: a node that does not exist may
    // still appear, so until does not give up at once.
    EXPECT_EQ(run("until shown Nunca\n"), 1);
    EXPECT_NEAR(engine().time() - start, 30, 0.02) << "the default bound is 30 s";
}

TEST_F(ScriptRun, ConditionsHoldOrFailWithTheirReason)
{
    struct Case {
        const char* cond;
        const char* reason;   // nullptr: holds
    };
    // The text rows show the two comparisons: == needs the whole text, so "Bem" fails against
    // "Bem-vindo", while ~ accepts a part, so "vind" holds. In the row with quotes, only the path
    // is quoted and escaped; what follows ~ is taken as typed, with its inner quote.
    const Case cases[] = {
        { "shown Painel/Botao", nullptr },
        { "shown Escondido", "Escondido is hidden" },
        { "shown Nada", "no node named Nada" },
        { "hidden Escondido", nullptr },
        { "hidden Nada", nullptr },   // gone counts as hidden
        { "hidden Titulo", "Titulo is shown" },
        { "hidden @Nenhum.campo", "no controller type Nenhum" },   // a typo is never "hidden"
        { "text Titulo == Bem-vindo", nullptr },
        { "text Titulo == Bem", "Titulo has text \"Bem-vindo\"" },
        { "text Titulo ~ vind", nullptr },
        { "text \"a/b \\\"c\\\"\" ~ b \"c", nullptr },
        { "text Painel == x", "Painel has no text" },
        { "screen Tela", nullptr },
        { "screen Outra", "screen Outra is not open (active: Tela)" },
        { "log ~ marca-1", nullptr },
        { "log ~ marca-2", "no debug line contains \"marca-2\"" },
        { "visible Titulo", "unknown condition \"visible\"" },
        { "text Titulo = x", "text condition needs == or ~" },
    };
    // This has to be logged before the loop, as the two log conditions search lines that already
    // exist.
    engine().log("uma marca-1 aqui");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cond);
        int status = run(std::string("expect ") + c.cond + "\n");
        if (!c.reason) {
            EXPECT_EQ(status, 0) << printed;
            // A condition that holds prints nothing, so scripts show output only from commands
            // that ask for it and from failures.
            EXPECT_EQ(printed, "");
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
        }
    }
}

TEST_F(ScriptRun, TypeSetsTheFieldTextAndFiresValueChanged)
{
    // The text is the rest of the line after one space, spaces and accents kept.
    ASSERT_EQ(run("type Painel/Campo  olá, señor \n"), 0) << printed;
    // The whole text arrives in a single call, not one call per character, and the line break of
    // the script is not part of it.
    EXPECT_EQ(probe().calls, std::vector<std::string> { "Digitado  olá, señor " });
    EXPECT_EQ(engine().screens().root_of("Tela")->find_descendant("Campo")->get<engine::InputField>()->text(), " olá, señor ");

    probe().calls.clear();
    // Typing with no text empties the field and still fires the change, so this is the way for a
    // script to clear it.
    ASSERT_EQ(run("type Campo\n"), 0) << printed;
    EXPECT_EQ(probe().calls, std::vector<std::string> { "Digitado " });

    EXPECT_EQ(run("type Titulo abc\n"), 1);
    EXPECT_EQ(printed, "FAIL line 1: Titulo is not an input field\n");
    // Only the parent is hidden here; Campo's own flag is untouched. The refusal shows that being
    // hidden through an ancestor counts.
    engine().screens().root_of("Tela")->find_descendant("Painel")->set_shown(false);
    EXPECT_EQ(run("type Campo abc\n"), 1);
    EXPECT_EQ(printed, "FAIL line 1: cannot type into Campo: it is hidden\n");
}

TEST_F(ScriptRun, TapPressesTheButtonItLandsIn)
{
    // Rotulo has no Button of its own, so both taps, one by name and one by text, have to reach
    // the button that encloses it.
    ASSERT_EQ(run("tap Painel/Botao/Rotulo\ntap \"OK\"\n"), 0) << printed;
    EXPECT_EQ(probe().calls, (std::vector<std::string> { "Clicar", "Clicar" }));

    EXPECT_EQ(run("tap Escondido\n"), 1);
    EXPECT_NE(printed.find("FAIL line 1: cannot tap Escondido"), std::string::npos) << printed;
    engine().screens().root_of("Tela")->find_descendant("Botao")->get<engine::Button>()->set_interactable(false);
    EXPECT_EQ(run("tap Botao\n"), 1);
    EXPECT_NE(printed.find("FAIL line 1: cannot tap Botao"), std::string::npos) << printed;
    // The count is still the 2 from the first run, so the refused taps fired nothing.
    EXPECT_EQ(probe().calls.size(), 2u);
}

TEST_F(ScriptRun, CallPassesTheArgumentTheOperationTakes)
{
    // The text after the operation is read by the type of its parameter: the rest of the line for
    // a string, true or false for a bool, a path for a node. The last call therefore records
    // Rotulo, the node that holds the text "OK", and not the button around it.
    ASSERT_EQ(run("call @ScriptProbe.Clicar\n"
                  "call @ScriptProbe.Digitado duas palavras\n"
                  "call @ScriptProbe.Marcar true\n"
                  "call @ScriptProbe.Escolher Painel/\"OK\"\n"),
        0)
        << printed;
    EXPECT_EQ(probe().calls,
        (std::vector<std::string> { "Clicar", "Digitado duas palavras", "Marcar true", "Escolher Rotulo" }));

    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        { "call @ScriptProbe.Voar", "ScriptProbe has no operation Voar" },
        { "call @Nenhum.Voar", "no controller type Nenhum" },
        { "call @SampleTela.Entrar", "no open controller SampleTela" },
        { "call ScriptProbe.Clicar", "call needs @Type.Operation" },
        { "call @ScriptProbe.Clicar agora", "unexpected \"agora\"" },
        { "call @ScriptProbe.Marcar sim", "takes true or false, not \"sim\"" },
        { "call @ScriptProbe.MostrarDepois dois", "takes a number, not \"dois\"" },
        { "call @ScriptProbe.Escolher Nada", "no node named Nada" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(std::string(c.line) + "\n"), 1);
        EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
    }
}

TEST_F(ScriptRun, DumpPrintsOneLineOfJson)
{
    ASSERT_EQ(run("dump Painel/Botao\ndump Segredo\n"), 0);
    // Keys appear only where they apply: Botao has no "text" because the label belongs to its
    // child, and Segredo has no "children". The comparison is on the exact string, so the order of
    // the keys is fixed too.
    EXPECT_EQ(printed,
        R"({"name":"Botao","shown":true,"interactable":true,"children":[{"name":"Rotulo","shown":true,"text":"OK"}]})"
        "\n"
        R"({"name":"Segredo","shown":true,"text":"","interactable":true})"
        "\n");

    // A password shows as the screen shows it, never in clear.
    ASSERT_EQ(run("type Segredo s3nha\ndump Segredo\n"), 0);
    EXPECT_EQ(printed.find("s3nha"), std::string::npos) << printed;

    ASSERT_EQ(run("dump\n"), 0);
    auto all = nlohmann::json::parse(printed);
    // Without a path the dump is an array of screens, even when just one is open; with a path it
    // is a single object.
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["name"], "Tela");
    EXPECT_EQ(all[0]["children"][2]["name"], "Mensagem");
    EXPECT_EQ(all[0]["children"][2]["shown"], false);
    // The one line break is the final one, so a full tree still fits on a line and a reader can
    // take the output line by line.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
}

TEST_F(ScriptRun, LogPrintsTheLinesSinceThePreviousLog)
{
    engine().log("antes");
    // Traced through: the first log prints "antes", the second prints "primeira" and "segunda",
    // the third finds nothing new and prints nothing, and the last prints "terceira".
    ASSERT_EQ(run("log\n"
                  "call @ScriptProbe.Registrar primeira\n"
                  "call @ScriptProbe.Registrar segunda\n"
                  "log\n"
                  "log\n"
                  "call @ScriptProbe.Registrar terceira\n"
                  "log\n"),
        0);
    EXPECT_EQ(printed, "antes\nprimeira\nsegunda\nterceira\n") << "the first log starts at start-up";
}

TEST_F(ScriptRun, ServiceCommandsReachTheHost)
{
    host.prefs_store.set("usuario", "maria");
    // The camera command needs a path that exists, and the fake camera only records it, so a
    // design file can stand for the picture.
    auto picture = std::filesystem::path(assets()) / "Tela.json";
    ASSERT_EQ(run("prefs usuario\n"
                  "prefs senha\n"
                  "network off\n"
                  "camera "
                  + picture.string() + "\n"
                                       "shot saida/tela.png\n"),
        0)
        << printed;
    EXPECT_EQ(printed, "maria\n(none)\n");
    EXPECT_TRUE(http.offline());
    EXPECT_EQ(host.cam.shown, picture.string());
    EXPECT_EQ(host.shots, std::vector<std::string> { "saida/tela.png" });
    // The path is relative to the working directory. Removing a folder that does not exist is not
    // an error, so this works whether or not the shot command created it.
    std::filesystem::remove_all("saida");

    ASSERT_EQ(run("network on\n"), 0);
    EXPECT_FALSE(http.offline());
    EXPECT_EQ(run("camera /nao/existe.png\n"), 1);
    EXPECT_EQ(printed, "FAIL line 1: no picture file /nao/existe.png\n");
}

TEST_F(ScriptRun, OpenAndAdvanceMoveTheApp)
{
    double start = engine().time();
    ASSERT_EQ(run("advance 0.5\nopen Outra\nexpect screen Outra\nexpect hidden Titulo\n"), 0) << printed;
    // The half second is 30 frames and opening the screen takes one more; the expect commands take
    // none, as the narrow tolerance shows.
    EXPECT_NEAR(engine().time() - start, 0.5 + 1.0 / 60, 1e-6);

    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        { "open Inexistente", "cannot open Inexistente" },
        { "advance meio", "advance needs a number of seconds, not \"meio\"" },
        { "advance -1", "advance needs a number of seconds" },
        { "until shown Titulo within x", "within needs a number of seconds" },
        { "pular Titulo", "unknown command \"pular\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The comment and the line of spaces come first so that the number in the message proves
        // that skipped lines are counted.
        EXPECT_EQ(run(std::string("# comment\n   \n") + c.line + "\n"), 1);
        EXPECT_NE(printed.find(std::string("FAIL line 3: ") + c.reason), std::string::npos) << printed;
    }
}

}   // namespace

TEST_F(ScriptRun, MarkPrintsWallSecondsNotTheFramesClock)
{
    ASSERT_EQ(run("mark inicio\n"
                  "advance 30\n"
                  "mark depois\n"),
        0)
        << printed;
    std::smatch m;
    // The match must cover the whole output, so advance may print nothing between the marks, and
    // the seconds carry exactly three decimals.
    ASSERT_TRUE(std::regex_match(printed, m, std::regex("mark inicio (\\d+\\.\\d{3})\nmark depois (\\d+\\.\\d{3})\n")))
        << printed;
    // The matches point into printed, so they have to be read before the next run replaces that
    // string.
    double inicio = std::stod(m[1]), depois = std::stod(m[2]);
    // Equality is allowed because the marks are rounded to milliseconds and the 1800 frames
    // between them could take less than one.
    EXPECT_LE(inicio, depois);
    EXPECT_LT(depois - inicio, 30) << "30 s of virtual frames run faster than the wall clock";

    EXPECT_EQ(run("mark\n"), 1);
    EXPECT_EQ(printed, "FAIL line 1: mark needs a name\n");
    EXPECT_EQ(run("mark a b\n"), 1);
}
