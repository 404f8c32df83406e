// Every panel of these types opens inside the lesson screen with its first
// question ready, and an activity without records ends at once.
#include "tests/app/activities/TiposFixture.h"

using app::ControleLesson;
using namespace lessontest;

class TiposPainelTest : public TiposTest { };

TEST_F(TiposPainelTest, EveryPanelOpensReadyWithItsFirstQuestion)
{
    struct Caso {
        const char* nome;
        const char* pergunta;   // node showing the question, "" for type 7
    };
    const Caso casos[] = {
        { "TipoJogo_4", "" },
        { "TipoJogo_7", "" },
        { "TipoJogo_8", "TxtPergunta" },
        { "TipoJogo_10", "TxtPergunta" },
        { "TipoJogo_11", "TxtPergunta" },
        { "TipoJogo_12", "TxtPergunta" },
        { "TipoJogo_13", "TxtPergunta" },
        { "TipoJogo_14", "TxtPergunta" },
        { "TipoJogo_26", "TxtPergunta" },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        midiaTodaPresente();
        com({ { "One _____ two.", "a|b|c", "One a two.", "" }, { "Q2", "d|e|f", "D", "" } });
        abre(c.nome);
        ASSERT_NE(lesson().PainelAtividade(), nullptr);
        ASSERT_TRUE(pronta());
        EXPECT_TRUE(painel(5).shown());
        if (*c.pergunta) {
            EXPECT_EQ(texto(&no(c.pergunta)), "One _____ two.");
        }
        EXPECT_EQ(app::Lesson::Rodada, 0);
    }
}

TEST_F(TiposPainelTest, AnActivityWithoutRecordsEndsAtOnce)
{
    for (const char* nome : { "TipoJogo_4", "TipoJogo_7", "TipoJogo_8", "TipoJogo_10", "TipoJogo_11", "TipoJogo_12",
             "TipoJogo_13", "TipoJogo_14", "TipoJogo_26" }) {
        SCOPED_TRACE(nome);
        registros({});
        abre(nome);
        quadro(3);
        EXPECT_TRUE(painel(2).shown()) << "no defeat panel";
        EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "0/0");
    }
}

TEST_F(TiposPainelTest, ShortRecordsStillBecomeReady)
{
    // A record cut after its answers: no completion, no sound mode, no id.
    for (const char* nome : { "TipoJogo_7", "TipoJogo_10", "TipoJogo_11", "TipoJogo_12", "TipoJogo_13", "TipoJogo_14",
             "TipoJogo_26" }) {
        SCOPED_TRACE(nome);
        registros({ "12#1#Q#a|b" });
        abre(nome);
        EXPECT_TRUE(pronta());
    }
}
