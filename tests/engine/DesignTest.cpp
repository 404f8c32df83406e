/*
 * Checks how JSON designs turn into node trees, how broken ones are reported, and how the loaded
 * components behave. The fixture gives each test its own log, audio double, engine and loader.
 * Tests then load Sample from the assets folder, hand JSON text straight to the loader, or build
 * nodes by hand. The controllers from the fakes header record the calls that reach them, so a test
 * clicks or submits and compares that record. Since loading awakens no controller, the tests drive
 * components directly instead of running a screen.
 */
#include "tests/engine/DesignFakes.h"
#include "tests/engine/TreeDump.h"

#include "engine/Components.h"
#include "engine/Design.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace engine;

namespace {

// The folder is joined to the macro by literal concatenation, so AULA_SOURCE_DIR has to be defined
// as a quoted string.
const std::string k_assets = AULA_SOURCE_DIR "/tests/assets";

// Member order matters: the engine is handed pointers to log and audio, so both are built before
// it and, as members are destroyed in reverse, outlive it.
struct DesignTest : ::testing::Test {
    fakes::Log log;
    fakes::Audio audio;
    Engine engine { Services { .audio = &audio, .log = &log }, k_assets };
    DesignLoader loader { k_assets };

    // A failed load is recorded with the loader's message and returns null without ending the
    // test, so a caller that goes on to use the tree should assert on it first.
    std::unique_ptr<Node> load(const std::string& name)
    {
        LoadError err;
        auto n = loader.load(name, &err);
        EXPECT_TRUE(n) << err.message();
        return n;
    }
    // Each path part is searched among all descendants of the node found so far, not just its
    // children, so "CartaoA" works as well as "Grade/CartaoA". An empty path gives the root. A
    // miss is recorded as a failure and returns null, which callers here dereference without a
    // check.
    static Node* at(Node& root, const std::string& path)
    {
        Node* cur = &root;
        size_t start = 0;
        while (cur && start < path.size()) {
            // For "Painel/Titulo" the slash is at 6, so the first part is "Painel" and the next
            // starts at 7. No further slash is found then, the rest of the string is used, and
            // start moves to the size, 13, which ends the loop.
            size_t slash = path.find('/', start);
            cur = cur->find_descendant(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            start = slash == std::string::npos ? path.size() : slash + 1;
        }
        EXPECT_TRUE(cur) << path;
        return cur;
    }
};

// Compares the tree with the values written in Sample.json, so changing that file means changing
// the numbers here.
TEST_F(DesignTest, SampleLoadsEveryComponentWithItsSettings)
{
    auto root = load("Sample");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Sample");

    auto* scaler = root->get<ScreenScaler>();
    ASSERT_TRUE(scaler);
    EXPECT_EQ(scaler->reference(), (Vec2 { 720, 1280 }));
    EXPECT_FLOAT_EQ(scaler->match(), 0.5f);
    // "stretch" with no size: a margin of nothing.
    EXPECT_EQ(root->rect().anchor_min, (Vec2 { 0, 0 }));
    EXPECT_EQ(root->rect().anchor_max, (Vec2 { 1, 1 }));
    EXPECT_EQ(root->rect().size, (Vec2 { 0, 0 }));

    Node* painel = at(*root, "Painel");
    EXPECT_EQ(painel->tag(), "painel");
    // The anchors span the parent's width along y 0, which is the top: the "bottom" shorthand
    // gives y 1 in the rect test below. Size therefore means different things per axis, with -40
    // as a margin on the stretched width and 640 as a plain height.
    EXPECT_EQ(painel->rect().anchor_min, (Vec2 { 0, 0 }));
    EXPECT_EQ(painel->rect().anchor_max, (Vec2 { 1, 0 }));
    EXPECT_EQ(painel->rect().pivot, (Vec2 { 0.5f, 0 }));
    EXPECT_EQ(painel->rect().anchored_position, (Vec2 { 0, 80 }));
    EXPECT_EQ(painel->rect().size, (Vec2 { -40, 640 }));
    auto* shape = painel->get<Shape>();
    EXPECT_EQ(shape->fill(), (Color { 255, 255, 255, 0xCC }));
    EXPECT_EQ(shape->outline(), (Color { 0x33, 0x33, 0x33, 255 }));
    EXPECT_FLOAT_EQ(shape->radius(), 16);
    auto* vl = painel->get<VerticalLayout>();
    ASSERT_TRUE(vl);
    EXPECT_FLOAT_EQ(vl->spacing(), 12);
    EXPECT_FLOAT_EQ(vl->padding().top, 20);

    auto* titulo = at(*root, "Painel/Titulo")->get<Text>();
    EXPECT_EQ(titulo->text(), "Ação, atenção — ¿Qué tal, señor?");
    EXPECT_TRUE(titulo->bold());
    EXPECT_FLOAT_EQ(titulo->font_size(), 32);

    auto* usuario = at(*root, "Usuario")->get<InputField>();
    EXPECT_EQ(usuario->placeholder(), "Usuário");
    EXPECT_EQ(usuario->character_limit(), 20);
    // bound holds the calls that came from the design. Listeners added by code are kept apart from
    // it, which the tests on clicks and clones depend on.
    EXPECT_EQ(usuario->on_value_changed.bound.size(), 1u);
    EXPECT_TRUE(at(*root, "Senha")->get<InputField>()->password());

    auto* grid = at(*root, "Grade")->get<GridLayout>();
    EXPECT_EQ(grid->columns(), 3);
    EXPECT_EQ(grid->spacing(), (Vec2 { 10, 10 }));
    EXPECT_TRUE(at(*root, "Peca")->get<Collider>());
    EXPECT_TRUE(at(*root, "Peca")->get<Shape>()->circle());
    ASSERT_TRUE(at(*root, "Peca")->get<DragSource>());
    EXPECT_FALSE(at(*root, "Peca")->get<DragSource>()->return_on_release());
    EXPECT_EQ(at(*root, "Peca")->get<DragSource>()->on_end.bound.size(), 1u);
    EXPECT_TRUE(at(*root, "Alvo")->get<TriggerArea>());
    EXPECT_EQ(at(*root, "Alvo")->tag(), "alvo");

    Node* imagem = at(*root, "Imagem");
    EXPECT_EQ(imagem->get<Picture>()->asset(), "pixel.png");
    EXPECT_FLOAT_EQ(imagem->get<Picture>()->fill_amount(), 0.5f);
    EXPECT_EQ(imagem->rect().scale, (Vec2 { 2, 2 }));
    EXPECT_FLOAT_EQ(imagem->rect().rotation, 15);
    EXPECT_EQ(at(*root, "Som")->get<SoundPlayer>()->asset(), "beep.wav");
    EXPECT_FLOAT_EQ(at(*root, "BtnNumero")->opacity(), 0.9f);

    // Nested prefabs, renamed and with overrides; their bindings stay inside.
    Node* a = at(*root, "Grade/CartaoA");
    Node* b = at(*root, "Grade/CartaoB");
    EXPECT_TRUE(a->shown());
    EXPECT_FALSE(b->shown());
    // Both cards contain a node called "Frente", so a lookup by name over the whole tree could
    // hand one card the other's node. Each controller has to end up with its own child.
    EXPECT_EQ(a->get<CartaoTeste>()->Frente.get(), a->find_child("Frente"));
    EXPECT_EQ(b->get<CartaoTeste>()->Frente.get(), b->find_child("Frente"));
    EXPECT_EQ(b->get<Button>()->on_click.bound[0].target.get(), b);
    EXPECT_EQ(b->rect().size, (Vec2 { 200, 120 }));
    EXPECT_EQ(b->rect().anchored_position, (Vec2 { 0, 40 }));

    auto* tela = root->get<SampleTela>();
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->Painel.get(), painel);
    // An ASSERT, because the two lines after it index the list. The entries keep the order in
    // which the design names them.
    ASSERT_EQ(tela->Botoes.size(), 2u);
    EXPECT_EQ(tela->Botoes[0].get(), at(*root, "BtnEntrar"));
    EXPECT_EQ(tela->Botoes[1].get(), at(*root, "BtnNumero"));
    EXPECT_DOUBLE_EQ(tela->Tempo, 4);
    EXPECT_EQ(tela->Titulo, "Olá");
    // Loading awakens nothing: the screen manager does that in the tree.
    EXPECT_EQ(tela->awakened, 0);
}

// A tree with a Button whose on_click is `calls`, inside Canvas/Login.
std::string with_click(const std::string& calls)
{
    // The text is pasted in unquoted, so it must be a complete JSON array. The button sits three
    // levels down so that errors have a real path to name, "Canvas/Login/BtnEntrar", while an
    // absent target falls back to the root's SampleTela.
    return R"({"controllers":[{"type":"SampleTela"}],"children":[{"name":"Canvas","children":[{"name":"Login","children":[
        {"name":"BtnEntrar","components":[{"type":"Button","on_click":)"
        + calls + "}]}]}]}]}";
}

// Every row holds a single mistake. The message must name the file, the node and the setting well
// enough for a designer to find it.
TEST_F(DesignTest, BrokenDesignsNameTheFileAndTheItem)
{
    // All the parts must occur in the message, in whatever order, which lets a row pin the file,
    // the node and the reason separately.
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> parts;
    };
    // Numbers are refused at different stages. 1e999 exceeds a double, so parsing itself fails;
    // 1e300 is a valid double but beyond a float's limit of about 3.4e38, so the setting refuses
    // it; 99999999999 exceeds a 32-bit int's 2147483647. Each row expects the message of its own
    // stage.
    const Case cases[] = {
        { "bad JSON", R"({"children": [ {"name": "A"} )", { "broken.json: JSON: ", "parse error" } },
        { "unknown component", R"({"children":[{"name":"A","components":[{"type":"Shpae"}]}]})",
            { "broken.json: node \"A\": unknown component type \"Shpae\"" } },
        { "unknown controller", R"({"controllers":[{"type":"MenuSecreto"}]})",
            { "broken.json: root: unknown controller type \"MenuSecreto\"" } },
        { "unknown field", R"({"controllers":[{"type":"SampleTela","fields":{"Painl":"A"}}],"children":[{"name":"A"}]})",
            { "root: unknown field \"Painl\" of SampleTela" } },
        { "unknown operation", with_click(R"([{"target":".","controller":"SampleTela","op":"Logarr"}])"),
            { "broken.json: node \"Canvas/Login/BtnEntrar\": Button on_click: unknown operation \"Logarr\" of SampleTela" } },
        { "unknown controller in a call", with_click(R"([{"controller":"Nada","op":"X"}])"),
            { "node \"Canvas/Login/BtnEntrar\"", "unknown controller type \"Nada\"" } },
        { "unresolved field path", R"({"controllers":[{"type":"SampleTela","fields":{"Painel":"A/Nope"}}],"children":[{"name":"A"}]})",
            { "root: SampleTela field \"Painel\": no node \"A/Nope\"" } },
        { "unresolved list path", R"({"controllers":[{"type":"SampleTela","fields":{"Botoes":["A","B"]}}],"children":[{"name":"A"}]})",
            { "SampleTela field \"Botoes\": no node \"B\"" } },
        { "unresolved call target", with_click(R"([{"target":"Nowhere","controller":"SampleTela","op":"Entrar"}])"),
            { "Button on_click: no node \"Nowhere\"" } },
        { "target without the controller", with_click(R"([{"target":"Canvas","controller":"SampleTela","op":"Entrar"}])"),
            { "node \"Canvas\" has no SampleTela" } },
        { "unresolved node argument", with_click(R"([{"controller":"SampleTela","op":"Escolher","arg":{"node":"Zz"}}])"),
            { "no node \"Zz\" for the argument" } },
        { "argument of the wrong kind", with_click(R"([{"controller":"SampleTela","op":"Pontuar","arg":"sete"}])"),
            { "operation \"Pontuar\" of SampleTela takes a number" } },
        { "missing argument", with_click(R"([{"controller":"SampleTela","op":"Mostrar"}])"),
            { "operation \"Mostrar\" of SampleTela takes a flag" } },
        { "text op on a click needs its text", with_click(R"([{"controller":"SampleTela","op":"Digitar"}])"),
            { "takes a text" } },
        { "wrong value type of a field", R"({"controllers":[{"type":"SampleTela","fields":{"Tempo":"quatro"}}]})",
            { "SampleTela field \"Tempo\": wrong value type" } },
        { "wrong value type of a setting", R"({"components":[{"type":"Text","font_size":"big"}]})",
            { "root: Text font_size: expected a number, got a text" } },
        { "bad colour", R"({"children":[{"name":"A","components":[{"type":"Shape","fill":"#12345G"}]}]})",
            { "Shape fill: colour \"#12345G\"" } },
        { "unknown setting", R"({"children":[{"name":"A","components":[{"type":"Text","txt":"oi"}]}]})",
            { "node \"A\": Text: unknown setting \"txt\"" } },
        { "unknown node key", R"({"children":[{"name":"A","chidren":[]}]})", { "node \"A\": unknown setting \"chidren\"" } },
        { "unknown anchor", R"({"rect":{"anchor":"middel"}})", { "rect anchor: unknown anchor \"middel\"" } },
        { "missing asset", R"({"components":[{"type":"Picture","asset":"nope.png"}]})",
            { "Picture asset: no file \"nope.png\"" } },
        { "asset outside the folder", R"({"components":[{"type":"SoundPlayer","asset":"../secret.wav"}]})",
            { "not a file name under the assets folder" } },
        { "missing prefab", R"({"children":[{"prefab":"Prefabs/Nada"}]})", { "Prefabs/Nada.json: file: cannot be read" } },
        { "number beyond a double", R"({"rect":{"size":[1e999,1]}})", { "broken.json: JSON: ", "number overflow" } },
        { "number beyond a float", R"({"components":[{"type":"Text","font_size":1e300}]})",
            { "root: Text font_size: number out of range" } },
        { "whole number beyond an int", R"({"components":[{"type":"InputField","character_limit":99999999999}]})",
            { "character_limit: number out of range" } },
        { "field number beyond its type", R"({"controllers":[{"type":"SampleTela","fields":{"Vezes":1e300}}]})",
            { "SampleTela field \"Vezes\": number out of range" } },
        { "operation argument beyond an int", with_click(R"([{"controller":"SampleTela","op":"Pontuar","arg":1e300}])"),
            { "operation \"Pontuar\" argument: number out of range" } },
        { "controller listed as component", R"({"components":[{"type":"SampleTela"}]})", { "list it under \"controllers\"" } },
        { "submit names no node", R"({"children":[{"name":"A","components":[{"type":"InputField","submit":"Ok"}]}]})",
            { "node \"A\": InputField submit: no node \"Ok\"" } },
        { "override of a node the prefab lacks", R"({"children":[{"prefab":"Prefabs/Cartao","name":"C","set":{"Verso":{"shown":false}}}]})",
            { "broken.json: node \"C\": prefab set: no node \"Verso\" in the prefab" } },
        { "override of a component the node lacks", R"({"children":[{"prefab":"Prefabs/Cartao","name":"C","set":{"Frente":{"Shape":{"radius":2}}}}]})",
            { "node \"C/Frente\": prefab set: the node has no Shape" } },
        { "override with an unknown key", R"({"children":[{"prefab":"Prefabs/Cartao","name":"C","set":{"Frente":{"Txt":{}}}}]})",
            { "node \"C/Frente\": prefab set: unknown setting \"Txt\"" } },
        { "override with an unknown setting", R"({"children":[{"prefab":"Prefabs/Cartao","name":"C","set":{"Frente":{"Text":{"txt":"x"}}}}]})",
            { "node \"C/Frente\": Text: unknown setting \"txt\"" } },
        { "override with a wrong value", R"({"children":[{"prefab":"Prefabs/Cartao","name":"C","set":{".":{"Shape":{"fill":"azul"}}}}]})",
            { "node \"C\": Shape fill: colour \"azul\"" } },
        { "prefab played by an unknown controller", R"({"children":[{"prefab":"Prefabs/Cartao","name":"C","controller":"Nada"}]})",
            { "prefab controller: unknown controller type \"Nada\"" } },
        // The prefab is read as strictly with the other controller as with its own.
        { "prefab played by a controller without its operations", R"({"children":[{"prefab":"Prefabs/Cartao","name":"C","controller":"SampleTela"}]})",
            { "Cartao.json: ", "SampleTela" } },
        { "submit names a node without a button", R"({"children":[{"name":"A","components":[{"type":"InputField","submit":"B"}]},{"name":"B"}]})",
            { "InputField submit: \"B\" has no Button" } },
    };
    // The name passed to load_text is a label for messages; no file called broken.json is written.
    // A new LoadError per row keeps an earlier message from satisfying a later one.
    for (auto& c : cases) {
        LoadError err;
        EXPECT_FALSE(loader.load_text(c.json, "broken.json", &err)) << c.what;
        for (auto& p : c.parts)
            EXPECT_NE(err.message().find(p), std::string::npos) << c.what << ": " << err.message();
    }
}

// Settings overridden inside a prefab, and the prefab played by another
// controller, load the tree the prefab written out that way would load.
TEST_F(DesignTest, PrefabUseOverridesLoadTheTreeOfTheWrittenOutForm)
{
    // In "set", "." means the prefab's own root and other keys name nodes inside it. Keys such as
    // "tag" and "shown" change the node itself, while "Shape" or "Text" changes settings of a
    // component it already has.
    LoadError err;
    auto use = loader.load_text(R"({"children":[{"prefab":"Prefabs/Cartao","name":"C","controller":"CartaoOutro","set":{
        ".":{"tag":"verde","Shape":{"fill":"#00AA00"}},
        "Frente":{"shown":false,"rect":{"pos":[0,4]},"Text":{"text":"Verde","bold":true}}}}]})",
        "uso.json", &err);
    ASSERT_TRUE(use) << err.message();
    // The size of 200 by 120, the radius 12 and the white text colour are not overridden above, so
    // they come from Cartao.json. A change to them there has to be repeated here.
    auto full = loader.load_text(R"({"children":[{"name":"C","tag":"verde","rect":{"size":[200,120]},
        "components":[{"type":"Shape","fill":"#00AA00","radius":12},
            {"type":"Button","on_click":[{"target":"C","controller":"CartaoOutro","op":"Virar","arg":{"node":"Frente"}}]}],
        "controllers":[{"type":"CartaoOutro","fields":{"Frente":"Frente"}}],
        "children":[{"name":"Frente","shown":false,"rect":{"anchor":"stretch","pos":[0,4]},
            "components":[{"type":"Text","text":"Verde","color":"#FFFFFF","bold":true}]}]}]})",
        "inteiro.json", &err);
    ASSERT_TRUE(full) << err.message();
    // Comparing dumps checks the whole trees at once, so an override that disturbed some other
    // setting would show up as well.
    EXPECT_EQ(treedump::dump(*use), treedump::dump(*full));
    // The use's click reaches the controller that plays the card.
    Node* c = use->find_descendant("C");
    ASSERT_TRUE(c && c->get<CartaoOutro>());
    ASSERT_EQ(c->get<Button>()->on_click.bound.size(), 1u);
    EXPECT_EQ(c->get<Button>()->on_click.bound[0].target.get(), c);
}

TEST_F(DesignTest, FileErrorsNameTheDesignFile)
{
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files.
    fs::path dir = fs::temp_directory_path() / ("aula-design-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Prefabs");
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the loader reads it.
    std::ofstream(dir / "Quebrado.json") << R"({"children":[{"name":"X","components":[{"type":"Nope"}]}]})";
    // This prefab uses itself. The loader has to notice the repetition, as following it would
    // never come to an end.
    std::ofstream(dir / "Prefabs/Laco.json") << R"({"children":[{"prefab":"Prefabs/Laco"}]})";
    std::ofstream(dir / "Usa.json") << R"({"children":[{"prefab":"Prefabs/Ruim"}]})";
    std::ofstream(dir / "Prefabs/Ruim.json") << R"({"children":[{"name":"Y","rect":{"size":"big"}}]})";
    std::ofstream(dir / "Prefabs/Liso.json") << R"({"children":[]})";
    std::ofstream(dir / "UsaLiso.json") << R"({"children":[{"prefab":"Prefabs/Liso","name":"L","controller":"CartaoTeste"}]})";
    // A separate loader rooted at the temporary folder; the fixture's own one looks in the assets
    // folder.
    DesignLoader l(dir.string());
    LoadError err;

    EXPECT_FALSE(l.load("Quebrado", &err));
    EXPECT_EQ(err.message(), (dir / "Quebrado.json").string() + ": node \"X\": unknown component type \"Nope\"");
    EXPECT_FALSE(l.load("Prefabs/Laco", &err));
    EXPECT_NE(err.message().find("includes itself"), std::string::npos) << err.message();
    // An error inside a nested prefab names the prefab's own file.
    EXPECT_FALSE(l.load("Usa", &err));
    EXPECT_EQ(err.file, (dir / "Prefabs/Ruim.json").string());
    EXPECT_EQ(err.item, "node \"Y\"");
    // Only a prefab with one controller on its root can be played by another.
    EXPECT_FALSE(l.load("UsaLiso", &err));
    EXPECT_EQ(err.message(), (dir / "Prefabs/Liso.json").string() + ": root: prefab controller: the prefab's root has not exactly one controller");
    // A design name that climbs out of the folder is refused. The reason checked two lines further
    // down belongs to the missing "Nada", which was loaded last.
    EXPECT_FALSE(l.load("../etc/passwd", &err));
    EXPECT_FALSE(l.load("Nada", &err));
    EXPECT_EQ(err.reason, "cannot be read");
    EXPECT_TRUE(l.exists("Usa"));
    EXPECT_FALSE(l.exists("Nada"));
    // Reached even after a failed check, since the test uses EXPECT throughout and does not return
    // early.
    fs::remove_all(dir);
}

// Shows how the "anchor" shorthand expands and which explicit values win over it.
TEST_F(DesignTest, RectShorthandsAndExplicitValues)
{
    struct Case {
        const char* rect;
        Vec2 min, max, pivot, size;
    };
    // Without a size, a fixed axis gets 100 and a stretched one 0, so "left", stretched in height,
    // becomes 100 by 0. An explicit pivot replaces the one implied by the anchor: "top-right"
    // keeps both anchors at (1, 0) but is centred on its pivot. Explicit anchors with no pivot get
    // the middle, (0.5, 0.5).
    const Case cases[] = {
        { R"({"anchor":"center"})", { .5f, .5f }, { .5f, .5f }, { .5f, .5f }, { 100, 100 } },
        { R"({"anchor":"bottom","size":[0,90]})", { 0, 1 }, { 1, 1 }, { .5f, 1 }, { 0, 90 } },
        { R"({"anchor":"left"})", { 0, 0 }, { 0, 1 }, { 0, .5f }, { 100, 0 } },
        { R"({"anchor":"top-right","pivot":[0.5,0.5]})", { 1, 0 }, { 1, 0 }, { .5f, .5f }, { 100, 100 } },
        { R"({"anchor_min":[0.1,0.2],"anchor_max":[0.1,0.9],"size":[30,-10]})", { .1f, .2f }, { .1f, .9f }, { .5f, .5f }, { 30, -10 } },
    };
    for (auto& c : cases) {
        LoadError err;
        auto n = loader.load_text(std::string(R"({"rect":)") + c.rect + "}", "rect.json", &err);
        ASSERT_TRUE(n) << err.message();
        EXPECT_EQ(n->rect().anchor_min, c.min) << c.rect;
        EXPECT_EQ(n->rect().anchor_max, c.max) << c.rect;
        EXPECT_EQ(n->rect().pivot, c.pivot) << c.rect;
        EXPECT_EQ(n->rect().size, c.size) << c.rect;
    }
}

// Clicks and submits stand for the user, and the strings recorded by SampleTela show which
// operations ran, in what order and with which argument.
TEST_F(DesignTest, BoundCallsReachOperationsWithEachArgumentKind)
{
    auto root = load("Sample");
    auto* tela = root->get<SampleTela>();

    at(*root, "BtnEntrar")->get<Button>()->click();
    // One click runs both calls in the order the design lists them, the second taking the button
    // itself as its node argument.
    EXPECT_EQ(tela->calls, (std::vector<std::string> { "Entrar", "Escolher BtnEntrar" }));
    EXPECT_EQ(tela->escolhido, at(*root, "BtnEntrar"));

    tela->calls.clear();
    at(*root, "BtnNumero")->get<Button>()->click();
    EXPECT_EQ(tela->calls, (std::vector<std::string> { "Pontuar 7", "Mostrar false", "Digitar fixo" }));

    // Without a fixed argument a text operation gets the event's value.
    tela->calls.clear();
    auto* usuario = at(*root, "Usuario")->get<InputField>();
    usuario->set_text("ana");
    usuario->set_text("ana");   // unchanged: no event
    usuario->submit();
    // Two entries for three actions: the repeated set_text adds nothing, and submit passes on the
    // field's current text.
    EXPECT_EQ(tela->calls, (std::vector<std::string> { "Digitar ana", "Confirmar ana" }));

    // Code listeners run after the bound calls; one may drop them all.
    tela->calls.clear();
    auto* btn = at(*root, "BtnEntrar")->get<Button>();
    int heard = 0;
    // The first listener empties the list while it is being run, yet the second still hears this
    // click, so heard is 2. The next click finds no listeners and leaves it at 2. Walking the live
    // list without care would skip the second listener or read freed entries.
    btn->on_click.add([&] {
        ++heard;
        btn->on_click.clear_listeners();
    });
    btn->on_click.add([&] { ++heard; });
    btn->click();
    EXPECT_EQ(heard, 2);
    btn->click();
    EXPECT_EQ(heard, 2);

    // Neither a disabled nor a hidden button calls anything.
    tela->calls.clear();
    btn->set_interactable(false);
    btn->click();
    // The button is enabled again so that the next click can be stopped by visibility alone.
    // Painel is hidden and not the button, which shows that a hidden ancestor is enough.
    btn->set_interactable(true);
    at(*root, "Painel")->set_shown(false);
    btn->click();
    EXPECT_TRUE(tela->calls.empty());
}

TEST_F(DesignTest, InvokeLogsWhatIsMissing)
{
    auto root = load("Sample");
    auto& reg = ControllerRegistry::instance();
    // invoke returns whether the operation was reached. The failures that follow are a node
    // without the controller, an operation the controller does not have, and a null node.
    EXPECT_TRUE(reg.invoke(root.get(), "SampleTela", "Medir", 2.5));
    EXPECT_EQ(root->get<SampleTela>()->calls.back(), "Medir 2.500000");
    EXPECT_FALSE(reg.invoke(at(*root, "Painel"), "SampleTela", "Entrar", {}));
    EXPECT_TRUE(log.contains("no SampleTela on node \"Painel\""));
    EXPECT_FALSE(reg.invoke(root.get(), "SampleTela", "Sair", {}));
    EXPECT_TRUE(log.contains("SampleTela has no operation \"Sair\""));
    EXPECT_FALSE(reg.invoke(nullptr, "SampleTela", "Entrar", {}));

    // A call whose target has gone logs instead of crashing.
    Node* btn = at(*root, "BtnEntrar");
    // The copy stands outside the tree, but its calls still refer to the screen's root. Once the
    // root is freed, the reference has to come out empty so that the click can log the loss
    // instead of using a dead node.
    auto copy = btn->clone();
    root.reset();
    copy->get<Button>()->click();
    EXPECT_TRUE(log.contains("the target node is gone"));
}

TEST_F(DesignTest, TemplateCopyPointsInsideBindingsAtTheCopy)
{
    auto root = load("Sample");
    auto* tela = root->get<SampleTela>();

    // BtnEntrar calls the screen's controller (outside) with itself (inside).
    Node* btn = at(*root, "BtnEntrar");
    Node* copy = at(*root, "Painel")->add_child(btn->clone());
    copy->set_name("BtnCopia");
    // The second call is the one that passes the button to Escolher. Its target lies outside the
    // cloned branch and stays on the root, while its argument was the cloned node itself and must
    // become the copy.
    auto& call = copy->get<Button>()->on_click.bound[1];
    EXPECT_EQ(call.target.get(), root.get());
    EXPECT_EQ(call.node_arg.get(), copy);
    copy->get<Button>()->click();
    EXPECT_EQ(tela->escolhido, copy);

    // A whole card: the controller's field and the call's target and
    // argument move with it; the original keeps its own.
    Node* card = at(*root, "CartaoA");
    // Here the controller belongs to the cloned branch, so the copy gets its own. The click works
    // without the card having been added to a tree.
    auto card_copy = card->clone();
    EXPECT_EQ(card_copy->get<CartaoTeste>()->Frente.get(), card_copy->find_child("Frente"));
    EXPECT_EQ(card->get<CartaoTeste>()->Frente.get(), card->find_child("Frente"));
    card_copy->get<Button>()->click();
    EXPECT_EQ(card_copy->get<CartaoTeste>()->virado, card_copy->find_child("Frente"));
    // Still null, which proves that the copy's click did not reach the original's controller.
    EXPECT_EQ(card->get<CartaoTeste>()->virado, nullptr);
    // Code listeners are not copied.
    card->get<Button>()->on_click.add([] {});
    EXPECT_TRUE(card->clone()->get<Button>()->on_click.listeners.empty());
}

TEST_F(DesignTest, InputFieldEditsByCodePoint)
{
    Node n("Campo");
    auto* f = n.add<InputField>();
    std::vector<std::string> seen;
    f->on_value_changed.add([&](const std::string& t) { seen.push_back(t); });
    // The limit counts characters, not bytes: "ção!" has four code points in six bytes and is cut
    // to the first three, "ção", which take five bytes.
    f->set_character_limit(3);
    f->insert_text("ção!");
    EXPECT_EQ(f->text(), "ção");
    // The field is full, so nothing is inserted, and no change is reported either.
    f->insert_text("x");
    EXPECT_EQ(f->text(), "ção");
    f->backspace();
    EXPECT_EQ(f->text(), "çã");
    // Three more deletions on two characters: "çã" becomes "ç", then empty, and the last one does
    // nothing. That is why four values were seen and not five.
    f->backspace();
    f->backspace();
    f->backspace();
    EXPECT_EQ(f->text(), "");
    EXPECT_EQ(seen, (std::vector<std::string> { "ção", "çã", "ç", "" }));
    // Zero lifts the limit, or nothing could be inserted next. The line break is dropped from the
    // inserted text, which leaves "ab".
    f->set_character_limit(0);
    f->insert_text("a\nb");
    EXPECT_EQ(f->text(), "ab");
    // Disabling the field blocks insertion as well as clicks on it from a user, and the text it
    // holds stays.
    f->set_interactable(false);
    f->insert_text("c");
    EXPECT_EQ(f->text(), "ab");
}

TEST_F(DesignTest, FocusMovesBetweenFields)
{
    auto root = std::make_unique<Node>("R");
    auto* a = root->create_child("A")->add<InputField>();
    auto* b = root->create_child("B")->add<InputField>();
    int a_ended = 0;
    a->on_end_edit.add([&](const std::string&) { ++a_ended; });
    a->focus();
    EXPECT_EQ(InputField::focused_field(), a);
    // One field holds the focus at a time, so focusing b takes it from a, and a's edit ends just
    // as if the user had left it.
    b->focus();
    EXPECT_FALSE(a->focused());
    EXPECT_EQ(a_ended, 1);
    EXPECT_EQ(InputField::focused_field(), b);
    // A hidden or freed field has no keyboard.
    b->node()->set_shown(false);
    EXPECT_EQ(InputField::focused_field(), nullptr);
    b->node()->set_shown(true);
    // Taking the node out of the tree may free the field with it, so b is not used after this
    // line.
    b->node()->detach();
    EXPECT_EQ(InputField::focused_field(), nullptr);
    a->focus();
    // Submitting ends the edit and gives up the focus, which brings the count of ended edits to 2.
    a->submit();
    EXPECT_EQ(InputField::focused_field(), nullptr);
    EXPECT_EQ(a_ended, 2);
}

TEST_F(DesignTest, PictureFillAndNativeSize)
{
    Node n("P");
    auto* p = n.add<Picture>();
    // Fill amounts are held between 0 and 1, so 1.5 becomes 1 and -1 becomes 0 instead of being
    // refused.
    p->set_fill_amount(1.5f);
    EXPECT_FLOAT_EQ(p->fill_amount(), 1);
    p->set_fill_amount(-1);
    EXPECT_FLOAT_EQ(p->fill_amount(), 0);
    p->set_native_size();   // no picture: the size stays
    EXPECT_EQ(n.rect().size, (Vec2 { 100, 100 }));
    auto img = std::make_shared<Image>();
    // Setting the image leaves the size to the explicit call after it, which copies 37 by 12
    // pixels into the rect in place of the default 100 by 100.
    img->width = 37;
    img->height = 12;
    p->set_image(img);
    p->set_native_size();
    EXPECT_EQ(n.rect().size, (Vec2 { 37, 12 }));
}

TEST_F(DesignTest, SoundPlayerLoadsItsFileOnceAndStopsWithItsNode)
{
    auto root = load("Sample");
    auto* som = at(*root, "Som")->get<SoundPlayer>();
    // Loading the design does not decode the sound; the first play does, so unused sounds cost
    // nothing.
    EXPECT_FALSE(som->clip());
    som->play();
    ASSERT_TRUE(som->clip());
    // The audio double uses the byte count as the clip's length, so equality with the file size
    // shows that the whole file reached the decoder.
    EXPECT_DOUBLE_EQ(som->clip()->length, static_cast<double>(std::filesystem::file_size(k_assets + "/beep.wav")));
    EXPECT_TRUE(som->playing());
    // A second player of the same file shares the decoded clip.
    Node other("Outro");
    auto* s2 = other.add<SoundPlayer>();
    s2->set_asset("beep.wav");
    s2->play();
    EXPECT_EQ(s2->clip(), som->clip());
    // Two players started but one decode took place, so the second took the clip already decoded
    // for the same file name.
    EXPECT_EQ(audio.decodes, 1);
    EXPECT_EQ(audio.played.size(), 2u);
    // Freeing the tree must silence its player. That one started first and so has voice 1 in the
    // audio double, while s2 sits on a node outside the tree and plays on.
    root.reset();
    EXPECT_FALSE(audio.playing(1));
    EXPECT_TRUE(s2->playing());
}

}   // namespace
