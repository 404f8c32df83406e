// Activities without records, or with records shorter than the fields a
// type reads: none of them may leave the student waiting on the panel.
#include "tests/app/activities/AtividadeFixture.h"

using app::ControleLesson;
using app::Lesson;
using namespace lessontest;

// Opens panels on empty or cut-off records and checks that they still reach an end panel. An empty
// list must finish by itself, and a short record must still give a question that can be answered.
class RegistrosFaltandoTest : public AtividadeTest { };

TEST_F(RegistrosFaltandoTest, AnActivityWithoutRecordsEndsAtOnceAtZero)
{
    for (int t : { 2, 3, 5, 6, 9, 15, 22, 23 }) {
        SCOPED_TRACE(t);
        registros({});
        abre("TipoJogo_" + std::to_string(t));
        ASSERT_TRUE(ate([&] { return painel(2).shown(); }, 10));
        EXPECT_EQ(lesson().Porcentagem(), 0);
        // Types 5, 9 and 22 show "0/5" as soon as there is one record, but with none they too must
        // count zero questions.
        EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "0/0");
        EXPECT_FALSE(painel(5).shown());
        EXPECT_FALSE(painel(4).shown());
    }
}

TEST_F(RegistrosFaltandoTest, ShortRecordsReadMissingFieldsAsEmptyAndStillEnd)
{
    for (int t : { 2, 3, 6, 15, 23 }) {
        SCOPED_TRACE(t);
        registros({ "12#1#Only a question", "12" });
        abre("TipoJogo_" + std::to_string(t));
        int respondidas = 0;
        // The limit of six stops the loop if the activity keeps asking; two records should give
        // two questions.
        while (!painel(1).shown() && !painel(2).shown() && respondidas < 6) {
            ASSERT_TRUE(ate([&] { return painel(0).shown() && ControleLesson::PodeClicar && Lesson::Rodada == respondidas; }, 5 * 60))
                << "stalled at question " << respondidas;
            // The missing answers field yields a single shown button with an empty text, which is
            // what aperta("") finds.
            ASSERT_EQ(mostradas(), (std::vector<std::string> { "" }));
            // Type 3 wants its (missing) recording started first.
            ate([&] { return ControleLesson::PodeClicar; }, 60);
            avanca(0.6);
            aperta("");
            ++respondidas;
            avanca(2.0);
            // Gives the end panel time to appear before the loop condition looks for it.
            quadro(2);
        }
        EXPECT_EQ(respondidas, 2);
        EXPECT_TRUE(painel(1).shown());
        // Pressing the empty button counts as right, so both questions score.
        EXPECT_EQ(lesson().Porcentagem(), 100);
    }
}
