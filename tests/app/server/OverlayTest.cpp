// Loading overlay, error popup and screen loading on a small test screen.
#include "tests/app/AppHarness.h"

#include "engine/Components.h"
#include "engine/Screens.h"
#include "engine/Tweens.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using app::ControleInfos;
using namespace apptest;
namespace fs = std::filesystem;

namespace {
// Counts direct children only, not deeper descendants. Each comparison adds 0 or 1, which makes
// duplicates visible where find_child gives a single node.
size_t filhos(engine::Node* n, const std::string& nome)
{
    size_t k = 0;
    for (auto& c : n->children())
        k += c->name() == nome;
    return k;
}
}

class Overlay : public AppTest {
protected:
    fs::path dir;

    void SetUp() override
    {
        AppTest::SetUp();
        // Smallest design these tests need: a stretched root with a scaler and one text child. The
        // name is put in twice by the callers, as key and as root name, and the two must agree.
        auto tela = [](const std::string& nome) {
            return R"({"name":")" + nome + R"(","rect":{"anchor":"stretch"},"components":[{"type":"ScreenScaler"}],)"
                + R"("children":[{"name":"Conteudo","components":[{"type":"Text","text":"x"}]}]})";
        };
        dir = MontaDesigns("aula-overlay",
            { { "Tela", tela("Tela") }, { "Outra", tela("Outra") },
                // Well-formed JSON no double can hold, and a size no float can.
                { "Enorme", R"({"name":"Enorme","rect":{"size":[1e999,1]}})" },
                { "Grande", R"({"name":"Grande","rect":{"size":[1e300,1]}})" } });
        ASSERT_TRUE(engine->screens().open("Tela"));
        quadro();
        ASSERT_EQ(engine->screens().active(), "Tela");
    }
    void TearDown() override
    {
        AppTest::TearDown();
        fs::remove_all(dir);
    }
    // Looked up afresh on each call, because reopening a screen builds a new root and a kept
    // pointer would refer to the old one.
    engine::Node* tela() { return engine->screens().root_of(engine->screens().active()); }
};

TEST_F(Overlay, ThePopupRemovesOnlyTheNewestOverlayAndItsButtonReopensTheScreen)
{
    engine::Node* primeiro = ControleInfos::InstanciaLoading();
    engine::Node* segundo = ControleInfos::InstanciaLoading();
    ASSERT_TRUE(primeiro && segundo);
    // GuardaGO remembers one overlay, the newest. The first stays on the screen but is no longer
    // tracked.
    EXPECT_EQ(ControleInfos::GuardaGO.get(), segundo);

    engine::Node* popup = ControleInfos::InstanciaMsgErro(ControleInfos::MsgQRCodeInvalido);
    ASSERT_TRUE(popup);
    // The counts are taken after a frame, so that a removal which is carried out with the frame
    // has taken effect.
    quadro();
    EXPECT_EQ(filhos(tela(), "CanvasLoading"), 1u);
    EXPECT_EQ(tela()->find_child("CanvasLoading"), primeiro);
    // Emptied with the removal, so the second popup below finds nothing to remove and leaves the
    // first overlay alone.
    EXPECT_FALSE(ControleInfos::GuardaGO);
    EXPECT_EQ(popup->find_child("TxtErro")->get<engine::Text>()->text(), "QR Code inválido.");

    // Removing a gone overlay again does nothing.
    ASSERT_TRUE(ControleInfos::InstanciaMsgErro("outra"));
    quadro();
    EXPECT_EQ(filhos(tela(), "CanvasMsgErro"), 2u);

    // Kept for comparing addresses only. The active name is "Tela" before and after the click, so
    // a different root is the sign that the screen was really built again.
    engine::Node* antiga = tela();
    popup->find_child("BtnOk")->get<engine::Button>()->click();
    quadro();
    EXPECT_EQ(engine->screens().active(), "Tela");
    EXPECT_NE(tela(), antiga);
    EXPECT_EQ(filhos(tela(), "CanvasLoading"), 0u);
    EXPECT_EQ(filhos(tela(), "CanvasMsgErro"), 0u);
}

TEST_F(Overlay, ScreenLoadingWaitsOneSecondUnderTheOverlay)
{
    inicia(ControleInfos::CarregaCena("Outra"));
    EXPECT_EQ(filhos(tela(), "CanvasLoading"), 1u);
    // 59 frames fall just short of the second and 61 go just past it. The frame on the boundary is
    // left unchecked, so rounding of the summed frame times does not matter.
    quadro(59);
    EXPECT_EQ(engine->screens().active(), "Tela");
    quadro(2);
    EXPECT_EQ(engine->screens().active(), "Outra");
    EXPECT_EQ(filhos(tela(), "CanvasLoading"), 0u);
    EXPECT_FALSE(ControleInfos::GuardaGO);
}

TEST_F(Overlay, AScreenWhoseDesignCannotBeReadLeavesNoOverlayUp)
{
    for (const char* nome : { "Enorme", "Grande" }) {
        SCOPED_TRACE(nome);
        inicia(ControleInfos::CarregaCena(nome));
        // Long enough to pass the one-second wait, so the failed opening has happened by now. The
        // old screen must remain usable: no overlay over it and no task left waiting.
        quadro(61);
        EXPECT_EQ(engine->screens().active(), "Tela");
        EXPECT_EQ(filhos(tela(), "CanvasLoading"), 0u);
        EXPECT_EQ(engine->tasks().task_count(), 0u);
    }
    // Searched after the loop, over the lines of both names.
    EXPECT_TRUE(log.contem("JSON"));
    EXPECT_TRUE(log.contem("number out of range"));
}

TEST_F(Overlay, TheSpinnerTurnsWhileShown)
{
    engine::Node* overlay = ControleInfos::InstanciaLoading();
    ASSERT_TRUE(overlay);
    engine::Node* spinner = overlay->find_descendant("Spinner");
    ASSERT_TRUE(spinner);
    quadro(15);
    // A quarter turn is 90 degrees; the wide band from 60 to 120 leaves room for frame rounding.
    float quarto = spinner->rect().rotation;
    EXPECT_GT(quarto, 60.f);
    EXPECT_LT(quarto, 120.f);
    quadro(60);   // past one turn: it goes on
    // After 75 frames in all the angle is still between 0 and 360, so it wraps at a full turn and
    // does not keep growing.
    EXPECT_GT(spinner->rect().rotation, 0.f);
    EXPECT_LT(spinner->rect().rotation, 360.f);
    EXPECT_TRUE(engine->tweens().active());

    // Hiding the overlay must also end its endless tween, or it would keep running for something
    // nobody sees. The frame after it lets the engine notice.
    overlay->set_shown(false);
    quadro();
    EXPECT_FALSE(engine->tweens().active());
}

TEST_F(Overlay, AMissingPrefabLeavesALineAndNoPopup)
{
    // Takes the prefabs away while the screen itself stays open. Both calls then return null, and
    // the popup's message goes to the log so that it is not lost.
    fs::remove_all(dir / "Prefabs");
    EXPECT_EQ(ControleInfos::InstanciaLoading(), nullptr);
    EXPECT_EQ(ControleInfos::InstanciaMsgErro(ControleInfos::MsgSemNet), nullptr);
    EXPECT_TRUE(log.contem("Loading nao criado"));
    EXPECT_TRUE(log.contem(ControleInfos::MsgSemNet));
}
