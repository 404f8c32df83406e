// No records, or records cut short, never leave a panel of types 16 to 21,
// 24, 25 or 27 waiting: the activity ends, or its question takes input.
#include "tests/app/activities/FigurasFixture.h"

using app::ControleLesson;
using namespace lessontest;

class GameRegistrosCurtosTest : public FigurasTest { };

TEST_F(GameRegistrosCurtosTest, NoRecordsEndTheActivity)
{
    for (int tipo : { 16, 17, 18, 19, 20, 21, 24, 25, 27 }) {
        SCOPED_TRACE(tipo);
        registros({});
        abre("TipoJogo_" + std::to_string(tipo));
        EXPECT_TRUE(ate([&] { return painel(1).shown() || painel(2).shown(); }, 300));
        EXPECT_EQ(lesson().Porcentagem(), 0);
    }
}

TEST_F(GameRegistrosCurtosTest, AShortRecordStillBecomesReadyForInput)
{
    for (int tipo : { 16, 17, 18, 19, 20, 21, 24, 25, 27 }) {
        SCOPED_TRACE(tipo);
        registros({ "12#1#Q" });
        abre("TipoJogo_" + std::to_string(tipo));
        ASSERT_TRUE(ate([&] { return painel(0).shown(); }, 300));
        // Within the first seconds (countdowns of 0 included).
        EXPECT_TRUE(ate([] { return ControleLesson::PodeClicar; }, 200));
    }
}
