/*
 * Checks how an engine opens, stacks, replaces and unloads screens read from JSON designs, and how
 * prefabs are copied into them. Each test gets a fresh folder of designs and an engine reading
 * from it. Calls on the screen manager either act at once or wait for the end of the frame, which
 * end_frame() or a whole step brings about, so many checks come in pairs, before and after that
 * point.
 */
#include "tests/engine/DesignFakes.h"

#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace engine;

namespace {

// Designs of this suite live in a scratch folder next to copies of the
// shared test assets.
struct ScreensTest : ::testing::Test {
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("aula-screens-" + std::to_string(::getpid()));
    // Declared before the engine, which holds its address, so it is destroyed after it.
    fakes::Log log;
    std::unique_ptr<Engine> engine;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        // The tests of one process share the folder name, and a run that was cut short may have
        // left files under it.
        fs::remove_all(dir);
        fs::copy(AULA_SOURCE_DIR "/tests/assets", dir, fs::copy_options::recursive);
        write("Outra", R"({"controllers":[{"type":"SampleTela"}],"children":[{"name":"Aviso"}]})");
        write("Overlay", R"({"components":[{"type":"ScreenScaler","sort_order":5}],"children":[{"name":"Veu"}]})");
        write("Baixo", R"({"components":[{"type":"ScreenScaler","sort_order":-1}]})");
        // "Botao" is no registered component type, so this design exists but cannot load.
        write("Quebrada", R"({"children":[{"name":"X","components":[{"type":"Botao"}]}]})");
        engine = std::make_unique<Engine>(Services { .log = &log }, dir.string());
        // The counter is static: a Sample screen destroyed in an earlier test's teardown would
        // still be in it.
        SampleTela::destroyed_total = 0;
    }
    void TearDown() override
    {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything loads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".json")) << text; }
    ScreenManager& screens() { return engine->screens(); }
    void frame() { engine->step(1.0 / 60); }
};

TEST_F(ScreensTest, OpenSwitchesAtTheEndOfTheFrameAndStartsTheScreen)
{
    // open() reports success at once, but the tree appears when the frame ends; until then there
    // is no root and no active name.
    ASSERT_TRUE(screens().open("Sample"));
    EXPECT_TRUE(screens().roots().empty());
    EXPECT_EQ(screens().active(), "");
    engine->end_frame();

    Node* root = screens().root_of("Sample");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Sample");
    EXPECT_EQ(screens().active(), "Sample");
    auto* tela = screens().find_single<SampleTela>();
    ASSERT_EQ(tela, root->get<SampleTela>());
    EXPECT_EQ(tela->awakened, 1);
    EXPECT_EQ(tela->shown_count, 1);
    // Awake and shown come with the switch itself, while start waits for the next step.
    EXPECT_EQ(tela->started, 0);
    frame();
    EXPECT_EQ(tela->started, 1);
    // Hidden prefabs are awake but get no shown notice.
    EXPECT_EQ(root->find_descendant("CartaoB")->get<CartaoTeste>()->awakened, 1);

    // A switch from inside a handler: the caller's nodes live to the end of the frame.
    NodeRef old = root;
    ASSERT_TRUE(screens().open("Outra"));
    EXPECT_TRUE(old);
    EXPECT_EQ(screens().active(), "Sample");
    frame();
    EXPECT_FALSE(old);
    EXPECT_EQ(SampleTela::destroyed_total, 1);
    EXPECT_EQ(screens().active(), "Outra");
    EXPECT_EQ(screens().roots().size(), 1u);
    EXPECT_TRUE(screens().root_of("Outra")->find_child("Aviso"));
}

// Both kinds of failure, a design that does not load and a file that is not there, are reported by
// the call itself and leave no switch queued for the following frame.
TEST_F(ScreensTest, AFailedOpenKeepsTheOpenScreens)
{
    ASSERT_TRUE(screens().open("Sample"));
    engine->end_frame();
    std::string error;
    EXPECT_FALSE(screens().open("Quebrada", &error));
    EXPECT_NE(error.find("Quebrada.json: node \"X\": unknown component type \"Botao\""), std::string::npos) << error;
    EXPECT_TRUE(log.contains("unknown component type \"Botao\""));
    EXPECT_FALSE(screens().open("NaoExiste", &error));
    EXPECT_NE(error.find("NaoExiste.json"), std::string::npos);
    frame();
    EXPECT_EQ(screens().active(), "Sample");
    EXPECT_TRUE(screens().root_of("Sample"));
    EXPECT_FALSE(screens().load_additive("Quebrada", &error));
    EXPECT_EQ(screens().roots().size(), 1u);
}

TEST_F(ScreensTest, AdditiveScreensLoadAtOnceAndUnloadAtTheEndOfTheFrame)
{
    ASSERT_TRUE(screens().open("Outra"));
    engine->end_frame();
    ASSERT_TRUE(screens().load_additive("Overlay"));
    ASSERT_TRUE(screens().load_additive("Baixo"));
    EXPECT_TRUE(screens().is_open("Overlay"));
    // Drawing order: by sort order, then by opening order.
    std::vector<std::string> order;
    for (Node* r : screens().roots())
        order.push_back(r->name());
    // Overlay was loaded before Baixo, yet -1 puts Baixo first and 5 puts Overlay last; Outra has
    // no scaler and sorts between them.
    EXPECT_EQ(order, (std::vector<std::string> { "Baixo", "Outra", "Overlay" }));
    EXPECT_EQ(screens().active(), "Outra");

    screens().unload("Overlay");
    EXPECT_TRUE(screens().is_open("Overlay"));
    frame();
    EXPECT_FALSE(screens().is_open("Overlay"));
    EXPECT_TRUE(screens().is_open("Baixo"));

    // A screen root freed like any node goes at the end of the frame too.
    screens().root_of("Baixo")->queue_free();
    frame();
    EXPECT_FALSE(screens().is_open("Baixo"));
    // Opening replaces the additive ones as well.
    screens().load_additive("Overlay");
    screens().open("Sample");
    frame();
    EXPECT_EQ(screens().roots().size(), 1u);
    EXPECT_EQ(screens().roots()[0]->name(), "Sample");
    // CartaoB holds a CartaoTeste as well; the lookup has to give the one in CartaoA.
    EXPECT_EQ(screens().find_single<CartaoTeste>(), screens().roots()[0]->find_descendant("CartaoA")->get<CartaoTeste>());
    EXPECT_EQ(screens().find_single<Collider>(), screens().roots()[0]->find_descendant("Peca")->get<Collider>());
}

TEST_F(ScreensTest, InstantiateCopiesAPrefabIntoTheTree)
{
    std::string error;
    // Without a parent argument the copy goes under the open screen's root, so with no screen open
    // there is nowhere to put it.
    EXPECT_FALSE(screens().instantiate("Prefabs/Cartao", nullptr, &error));
    EXPECT_NE(error.find("no open screen"), std::string::npos);

    ASSERT_TRUE(screens().open("Sample"));
    engine->end_frame();
    Node* root = screens().root_of("Sample");
    Node* card = screens().instantiate("Prefabs/Cartao");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->parent(), root);
    auto* ctl = card->get<CartaoTeste>();
    EXPECT_EQ(ctl->awakened, 1);
    // References inside the prefab must point into the copy: Frente is this card's own child.
    EXPECT_EQ(ctl->Frente.get(), card->find_child("Frente"));
    card->get<Button>()->click();
    EXPECT_EQ(ctl->virado, card->find_child("Frente"));

    // Under a given parent, twice: each copy is its own.
    Node* grade = root->find_descendant("Grade");
    Node* c1 = screens().instantiate("Prefabs/Cartao", grade);
    Node* c2 = screens().instantiate("Prefabs/Cartao", grade);
    ASSERT_TRUE(c1 && c2);
    EXPECT_EQ(c1->parent(), grade);
    EXPECT_NE(c1->get<CartaoTeste>()->Frente.get(), c2->get<CartaoTeste>()->Frente.get());
    EXPECT_FALSE(screens().instantiate("Prefabs/Nenhum", grade, &error));
    EXPECT_NE(error.find("Prefabs/Nenhum.json"), std::string::npos);
    // The grid's two designed children plus the two copies; the failed instantiate added nothing.
    EXPECT_EQ(grade->child_count(), 4u);
}

}   // namespace
