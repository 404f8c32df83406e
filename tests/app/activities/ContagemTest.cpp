// The shared countdown: one tick a second from the start value, two digits,
// red in the last seconds, the action once at zero, pauses that keep the
// second under way, and standing still while hidden.
#include "app/activities/Contagem.h"
#include "tests/app/AppHarness.h"

#include "engine/Screens.h"

using app::Contagem;
using namespace apptest;

class ContagemTest : public LessonUtilTest {
protected:
    Contagem* crono { nullptr };
    engine::Node* painel { nullptr };
    int zeros { 0 };

    void SetUp() override
    {
        LessonUtilTest::SetUp();
        auto& t = tela("Relogio", canvas(R"({"name":"Painel","children":[{"name":"Txt","components":[{"type":"Text","text":"","color":"#1F4E9E"}],
            "controllers":[{"type":"Contagem","fields":{"SegundosFinais":3}}]}]})"));
        painel = t.find_descendant("Painel");
        crono = t.find_descendant("Txt")->get<Contagem>();
        crono->AoZerar = [this] { ++zeros; };
    }
    std::string mostra() { return crono->node()->get<engine::Text>()->text(); }
    engine::Color cor() { return crono->node()->get<engine::Text>()->color(); }
};

TEST_F(ContagemTest, TicksEverySecondInTwoDigitsAndActsOnceAtZero)
{
    const engine::Color azul { 0x1F, 0x4E, 0x9E, 255 }, vermelho { 0xE0, 0x4A, 0x3F, 255 };
    crono->Inicia(5);
    EXPECT_EQ(mostra(), "05");
    ate(0.98);
    EXPECT_EQ(mostra(), "05");
    ate(1.0);
    EXPECT_EQ(mostra(), "04");
    EXPECT_EQ(cor(), azul);
    ate(2.0);
    EXPECT_EQ(mostra(), "03");
    EXPECT_EQ(cor(), vermelho);
    EXPECT_EQ(zeros, 0);
    ate(5.0);
    EXPECT_EQ(mostra(), "00");
    EXPECT_EQ(zeros, 1);
    EXPECT_FALSE(crono->Correndo());
    ate(9.0);
    EXPECT_EQ(zeros, 1);
    // Started again, the colour comes back with the value.
    crono->Inicia(12);
    EXPECT_EQ(cor(), azul);
    EXPECT_EQ(Contagem::DoisDigitos(120), "120");
}

TEST_F(ContagemTest, APauseKeepsTheSecondUnderWayAndAStopDropsIt)
{
    crono->Inicia(10);
    ate(0.6);
    crono->Pausa();
    ate(5.0);
    EXPECT_EQ(mostra(), "10");
    crono->Retoma();
    ate(5.35);
    EXPECT_EQ(mostra(), "10");
    ate(5.45);
    EXPECT_EQ(mostra(), "09");   // 0.6 s before the pause, 0.4 s after it
    crono->Para();
    ate(8.0);
    EXPECT_EQ(mostra(), "09");
    crono->Continua();   // a whole second to the next tick
    ate(8.95);
    EXPECT_EQ(mostra(), "09");
    ate(9.05);
    EXPECT_EQ(mostra(), "08");
}

TEST_F(ContagemTest, StandsStillWhileItsPanelIsHidden)
{
    crono->Inicia(3);
    ate(0.5);
    painel->set_shown(false);
    ate(10.0);
    EXPECT_EQ(zeros, 0);
    EXPECT_EQ(crono->Valor(), 3);
    painel->set_shown(true);
    ate(10.45);
    EXPECT_EQ(crono->Valor(), 3);
    ate(10.55);
    EXPECT_EQ(crono->Valor(), 2);
    // Hidden while stopped, shown again: nothing starts by itself.
    crono->Para();
    painel->set_shown(false);
    painel->set_shown(true);
    ate(20.0);
    EXPECT_EQ(crono->Valor(), 2);
}
