// The per-question-button types 10, 12 and 13 inside the lesson screen: the
// buttons made for each question, the settle, the preview in the gap, the
// countdown and the two answers in order.
#include "tests/app/activities/TiposFixture.h"

#include "app/activities/Contagem.h"
#include "app/activities/Game_Tipo10.h"
#include "app/activities/Game_Tipo12.h"
#include "app/activities/Game_Tipo13.h"

using app::ControleLesson;
using app::Lesson;
using namespace lessontest;

// Plays button-answered questions in a lesson screen and reads the result back from labels,
// counters and the gate ControleLesson::PodeClicar. A test hands its question rows to com, opens a
// panel with abre and waits in pronta or portaAberta before tapping, since a tap made while the
// gate is closed is dropped. Time is stepped by hand through avanca, so waits sit just before or
// just after the moment under test, such as 0.95 s and 1.05 s around the first countdown tick.
// Acerto, Erro and Rodada are static in Lesson and therefore shared by the screens a loop opens
// one after another.
class GameTipoBotoesTest : public TiposTest {
protected:
    engine::Node& box() { return no("BoxBotoes"); }
    std::string pergunta() { return texto(&no("TxtPergunta")); }
    std::string crono() { return texto(&no("TxtCrono")); }
    // Right after the settle (0.1 s) of a question laid out now.
    void assenta() { avanca(0.1); }
};

// ---------------------------------------------------------------- shared
TEST_F(GameTipoBotoesTest, EachQuestionGetsExactlyItsOwnButtonsAfterAClosedSettle)
{
    for (const char* nome : { "TipoJogo_10", "TipoJogo_12", "TipoJogo_13" }) {
        SCOPED_TRACE(nome);
        // A row is the question, the choices split by "|", the completed text and a mode. The
        // first choice is the right one for types 10 and 12, while type 13 wants the first two in
        // order, which is why the taps below differ by type. The unequal counts, three and five,
        // show whether the buttons were rebuilt.
        com({ { "Q1 _____", "a|b|c", "A", "" }, { "Q2 _____", "d|e|f|g|h", "D", "" } });
        abre(nome);
        ASSERT_TRUE(pronta());
        ASSERT_EQ(textos(box()).size(), 3u);
        if (std::string(nome) == "TipoJogo_10") {
            aperta(box(), "a");
            clica("BtnCheck");
        } else {
            aperta(box(), "a");
            if (std::string(nome) == "TipoJogo_13")
                aperta(box(), "b");
        }
        ASSERT_TRUE(feedback(0));
        avanca(2.0);
        // The new buttons are there, but the gate stays closed while they settle.
        EXPECT_EQ(pergunta(), "Q2 _____");
        EXPECT_FALSE(ControleLesson::PodeClicar);
        // For type 12 this one tap would be a complete right answer, so Acerto staying at 1 shows
        // that the closed gate dropped it. Types 10 and 13 need a further press before Acerto
        // could move.
        aperta(box(), "d");
        EXPECT_EQ(Lesson::Acerto, 1);
        assenta();
        EXPECT_TRUE(ControleLesson::PodeClicar);
        quadro();
        EXPECT_EQ(textos(box()).size(), 5u);
        if (std::string(nome) == "TipoJogo_10") {
            // Type 10 keeps its check button in the same box, so the new answer buttons have to go
            // in before it for it to stay last.
            EXPECT_EQ(box().children().back()->name(), "BtnCheck");
        } else {
            // Five children, not eight: the three buttons of the first question have left the box
            // as well as the screen.
            EXPECT_EQ(box().child_count(), 5u);
        }
    }
}

// ---------------------------------------------------------------- type 10
TEST_F(GameTipoBotoesTest, Type10FillsEveryFiveUnderscoreGap)
{
    struct Caso {
        const char* pergunta;
        const char* preenchida;
    };
    // Exactly five underscores make a gap. A longer run loses its first five and keeps the rest,
    // and a run of four is left as it is.
    const Caso casos[] = {
        { "There _____ a book.", "There is a book." },
        { "_____ it? _____ it.", "is it? is it." },
        { "There ______ a book.", "There is_ a book." },   // six underscores keep one
        { "No gap here.", "No gap here." },
        { "____ four", "____ four" },
    };
    for (const auto& c : casos)
        EXPECT_EQ(app::Game_Tipo10::PreencheLacuna(c.pergunta, "is"), c.preenchida) << c.pergunta;
}

TEST_F(GameTipoBotoesTest, Type10PreviewsTheLastTapAndChecksIt)
{
    com({ { "There _____ a book.", "is|are|be", "There is a book.", "" } });
    abre("TipoJogo_10");
    ASSERT_TRUE(pronta());
    // A check with no choice made must not use up a try. If it did, the check of "be" below would
    // be the second wrong one and would end the question instead of leaving the gate open.
    clica("BtnCheck");
    EXPECT_TRUE(ControleLesson::PodeClicar) << "checked with nothing tapped";
    aperta(box(), "are");
    EXPECT_EQ(pergunta(), "There are a book.");
    aperta(box(), "be");
    // After "are" the label has no underscores left, so filling the shown text again would find no
    // gap and "be" would not appear.
    EXPECT_EQ(pergunta(), "There be a book.");   // the preview starts from the question
    clica("BtnCheck");
    EXPECT_TRUE(feedback(1));
    EXPECT_TRUE(ControleLesson::PodeClicar);   // at once
    EXPECT_EQ(pergunta(), "There be a book.");
    // Check again with the same answer: the second wrong answer ends the question.
    clica("BtnCheck");
    EXPECT_EQ(Lesson::Erro, 1);
    EXPECT_EQ(lesson().ListaReview().size(), 1u);
}

// ---------------------------------------------------------------- type 12
TEST_F(GameTipoBotoesTest, Type12CountsDownInTwoDigitsFromWhenTheButtonsAreActive)
{
    EXPECT_EQ(app::Contagem::DoisDigitos(15), "15");
    EXPECT_EQ(app::Contagem::DoisDigitos(9), "09");
    EXPECT_EQ(app::Contagem::DoisDigitos(0), "00");
    com({ { "Q1", "a|b|c", "A", "" }, { "Q2", "a|b|c", "A", "" } });
    abre("TipoJogo_12");
    EXPECT_EQ(crono(), "15");
    // The countdown runs from the opening of the gate, so the times below are measured from here:
    // 1.05 s gives 14, 6.05 s gives 09 and 11.05 s gives 04.
    ASSERT_TRUE(portaAberta());
    avanca(0.95);
    EXPECT_EQ(crono(), "15");
    avanca(0.1);
    EXPECT_EQ(crono(), "14");
    avanca(5);
    EXPECT_EQ(crono(), "09");
    auto* t = no("TxtCrono").get<engine::Text>();
    // The label is still in its normal colour at 9 and red at 4, so the change falls somewhere
    // between those two values.
    EXPECT_NE(t->color(), (engine::Color { 0xE0, 0x4A, 0x3F, 255 }));
    avanca(5);
    EXPECT_EQ(crono(), "04");
    EXPECT_EQ(t->color(), (engine::Color { 0xE0, 0x4A, 0x3F, 255 }));   // red in the last seconds
}

TEST_F(GameTipoBotoesTest, Type12TimeOutsAndWrongAnswers)
{
    struct Caso {
        const char* nome;
        std::vector<std::string> passos;   // "t": wait for the time-out; otherwise tap that answer
        bool certo;
    };
    // A time-out costs a try just as a wrong tap does. Any two of them end the question as one
    // Erro, and a right tap after one of them still earns the Acerto.
    const Caso casos[] = {
        { "time-out, then right", { "t", "a" }, true },
        { "two time-outs", { "t", "t" }, false },
        { "time-out, then wrong", { "t", "b" }, false },
        { "wrong, then right", { "b", "a" }, true },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        com({ { "Q1", "a|b|c", "A", "" }, { "Q2", "a|b|c", "A", "" } });
        abre("TipoJogo_12");
        ASSERT_TRUE(portaAberta());
        // The cases are judged by the change in the counters, so what an earlier case left in them
        // does not matter.
        int acertoAntes = Lesson::Acerto, erroAntes = Lesson::Erro;
        for (const auto& p : c.passos) {
            if (p == "t") {
                // Just past the fifteenth tick. A second wait ends at 30.10 s: tick 16 shows 14
                // again, and tick 30 brings the clock back to 00.
                avanca(15.05);
                EXPECT_EQ(crono(), "00");
            } else {
                aperta(box(), p);
            }
        }
        EXPECT_EQ(Lesson::Acerto - acertoAntes, c.certo ? 1 : 0);
        EXPECT_EQ(Lesson::Erro - erroAntes, c.certo ? 0 : 1);
    }
}

TEST_F(GameTipoBotoesTest, Type12AWrongAnswerGoesOnFromTheTimeLeftAndATimeOutStartsAgainFrom15)
{
    com({ { "Q1", "a|b|c", "A", "" } });
    abre("TipoJogo_12");
    ASSERT_TRUE(portaAberta());
    // The fifth tick has passed, leaving 10. The wrong tap neither resets nor pauses the clock, so
    // one more second gives 09 and not 14.
    avanca(5.05);
    EXPECT_EQ(crono(), "10");
    aperta(box(), "b");
    EXPECT_TRUE(feedback(1));
    EXPECT_TRUE(ControleLesson::PodeClicar);
    avanca(1.0);
    EXPECT_EQ(crono(), "09");

    com({ { "Q1", "a|b|c", "A", "" } });
    abre("TipoJogo_12");
    ASSERT_TRUE(portaAberta());
    avanca(15.05);
    EXPECT_EQ(crono(), "00");
    EXPECT_TRUE(feedback(1));
    EXPECT_TRUE(ControleLesson::PodeClicar);
    // 15.95 s in all, just short of tick 16. The restart shows only when that tick lands at 16 s,
    // and it goes straight from 00 to 14.
    avanca(0.9);
    EXPECT_EQ(crono(), "00");   // until the next tick
    avanca(0.15);
    EXPECT_EQ(crono(), "14");
}

TEST_F(GameTipoBotoesTest, Type12CountdownStandsStillWhileTheScoreScreenIsOpen)
{
    com({ { "Q1", "a|b|c", "A", "" } });
    abre("TipoJogo_12");
    ASSERT_TRUE(portaAberta());
    // Stops halfway through a second on purpose: three ticks are done, and half of the fourth
    // second must survive the pause.
    avanca(3.5);
    EXPECT_EQ(crono(), "12");
    lesson().HabilitaCenaScore();
    quadro();
    ASSERT_TRUE(engine->screens().is_open("Score"));
    avanca(30);
    EXPECT_EQ(Lesson::Erro, 0) << "timed out behind the score screen";
    // Thirty seconds would cover two full countdowns, so both the value held by the activity and
    // Erro must be unchanged.
    EXPECT_EQ(engine->screens().find_single<app::Game_Tipo12>()->TempoCrono(), 12);
    engine->screens().unload("Score");
    Lesson::AtivarCanvasLesson();
    quadro();
    EXPECT_EQ(crono(), "12");
    // 3.5 s before the pause plus 0.55 s after it makes 4.05 s, just past the fourth tick. A clock
    // that began a fresh second on return would still show 12.
    avanca(0.55);   // the rest of the second that was under way
    EXPECT_EQ(crono(), "11");
}

TEST_F(GameTipoBotoesTest, Type12StoppingItsTimersLeavesTheLessonUploadsAlone)
{
    com({ { "Q1", "a|b|c", "A", "" }, { "Q2", "a|b|c", "A", "" } });
    abre("TipoJogo_12");
    ASSERT_TRUE(portaAberta());
    // Holding the replies keeps the lesson's own request pending while the activity cancels its
    // tasks. A cancel that reached too far would then show in http.canceladas, and the upload
    // would not be sent.
    http.segura = true;   // the connectivity check of the first answer is still out
    aperta(box(), "a");
    avanca(2.1);
    ASSERT_TRUE(ControleLesson::PodeClicar);
    aperta(box(), "b");   // stops the activity's own tasks
    http.segura = false;
    ASSERT_TRUE(ate([this] { return http.pedidos("registraAtvQR") >= 1; }, 300));
    EXPECT_EQ(http.canceladas, 0u);
}

// ---------------------------------------------------------------- type 13
TEST_F(GameTipoBotoesTest, Type13WantsTheTwoRightAnswersInOrder)
{
    struct Caso {
        const char* respostas;
        std::vector<std::string> toques;
        bool certo;
        int contAcerto;   // after the taps, when the question is still open (-1: ended)
    };
    // The first two items are the right answers, in that order. A wrong tap keeps the progress
    // made, so "play", "played", "plays" succeeds, while two wrong taps end the question even
    // after a right first one.
    const Caso casos[] = {
        { "play|plays|playing|played", { "play", "plays" }, true, -1 },
        { "play|plays|playing|played", { "plays" }, false, 0 },   // the second first is wrong
        { "play|plays|playing|played", { "play", "played", "plays" }, true, -1 },
        { "play|plays|playing|played", { "play", "played", "playing" }, false, -1 },
        { "play|plays|playing|played", { "play", "play" }, false, 1 },   // the green one again
        { "only", { "only" }, true, -1 },                                // a single answer: one tap
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.respostas) + " / " + c.toques.front());
        com({ { "I _____ and she _____.", c.respostas, "Done.", "" }, { "Q2", "x|y", "X", "" } });
        abre("TipoJogo_13");
        ASSERT_TRUE(pronta());
        for (const auto& t : c.toques) {
            ASSERT_TRUE(ControleLesson::PodeClicar);
            aperta(box(), t);
        }
        auto& jogo = *engine->screens().find_single<app::Game_Tipo13>();
        if (c.contAcerto >= 0) {
            // Still open: ContAcerto tells how many of the ordered answers are in place, and
            // Rodada has not moved on.
            EXPECT_EQ(jogo.ContAcerto(), c.contAcerto);
            EXPECT_EQ(Lesson::Rodada, 0);
        } else {
            EXPECT_EQ(Lesson::Rodada, 1);
            EXPECT_EQ(Lesson::Acerto, c.certo ? 1 : 0);
            // The completed text appears only after a right ending. A question that ended wrong
            // keeps its gaps on the screen during the pause.
            EXPECT_EQ(pergunta(), c.certo ? "Done." : "I _____ and she _____.");
        }
    }
}

TEST_F(GameTipoBotoesTest, Type13MarksTheFirstGreenAndATapHidesAPendingTryAgain)
{
    com({ { "I _____ and she _____.", "play|plays|playing", "I play and she plays.", "" } });
    abre("TipoJogo_13");
    ASSERT_TRUE(pronta());
    aperta(box(), "playing");
    ASSERT_TRUE(feedback(1));
    ASSERT_TRUE(ControleLesson::PodeClicar);
    avanca(0.5);
    aperta(box(), "play");
    EXPECT_FALSE(feedback(1)) << "Try Again! stays over the first right answer";
    // Only the accepted answer turns green. The second right one must stay unmarked, or it would
    // be given away.
    EXPECT_EQ(botao(box(), "play")->get<engine::Shape>()->fill(), app::Game_Tipo13::k_verde);
    EXPECT_NE(botao(box(), "plays")->get<engine::Shape>()->fill(), app::Game_Tipo13::k_verde);
    aperta(box(), "plays");
    EXPECT_TRUE(feedback(0));
    EXPECT_EQ(Lesson::Acerto, 1);
    EXPECT_TRUE(log.tem("CONT: 1"));
}

TEST_F(GameTipoBotoesTest, Type13PlaysTheRecordingAfterARightAnswerOnly)
{
    http.responde("/Audios/", "clip");
    com({ { "Q1", "a|b|c", "A", "" }, { "Q2", "a|b|c", "B", "" }, { "Q3", "a|b|c", "C", "" } });
    abre("TipoJogo_13");
    ASSERT_TRUE(pronta());
    // One recording is requested per question, although the mode field of these rows is empty.
    EXPECT_EQ(pedidos("/Audios/").size(), 3u);   // field 6 is not consulted
    aperta(box(), "a");
    audio.tocados.clear();
    aperta(box(), "b");
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1");
    // The clip lasts 1.5 s, then come the pause before the next question and the 0.1 s settle.
    // Without the last part the taps on "c" would meet a closed gate.
    avanca(1.5 + 2.1 + 0.1);
    // "c" is neither of the two answers wanted, so two taps use up both tries and end the question
    // wrong.
    aperta(box(), "c");
    aperta(box(), "c");
    EXPECT_EQ(Lesson::Rodada, 2);
    EXPECT_NE(audio.tocados.back(), "12_Lesson1_2");
}

TEST_F(GameTipoBotoesTest, Type12ATimeOutWhileTheGateIsClosedIsIgnoredUntilTheNextWrongAnswer)
{
    com({ { "Q1", "a|b|c", "A", "" } });
    abre("TipoJogo_12");
    ASSERT_TRUE(portaAberta());
    ControleLesson::PodeClicar.fecha();   // held, as by a teaching sound
    avanca(15.05);
    EXPECT_EQ(crono(), "00");
    EXPECT_FALSE(feedback(1));
    // The time-out is remembered without being judged, so no try is spent while the gate is
    // closed.
    EXPECT_TRUE(engine->screens().find_single<app::Game_Tipo12>()->ZerouTempo());
    avanca(3);
    EXPECT_EQ(crono(), "00");   // it does not start again by itself
    ControleLesson::PodeClicar.abre();
    // With the clock at zero a wrong answer starts it again from 15, unlike one given with time
    // left, which lets it run on.
    aperta(box(), "b");
    EXPECT_TRUE(feedback(1));
    avanca(1.05);
    EXPECT_EQ(crono(), "14");
}
