// Activity types 5, 9 and 22: five recordings on five fixed buttons. Each
// test runs over the three panels.
#include "tests/app/activities/AtividadeFixture.h"

#include "app/activities/Game_Tipo5.h"

using app::ControleLesson;
using app::Lesson;
using namespace lessontest;

namespace {
const char* const k_tipos[] = { "TipoJogo_5", "TipoJogo_9", "TipoJogo_22" };
}

// Plays the recordings and presses the fixed buttons Btn_0 to Btn_4, where question k, counted
// from zero, is answered by Btn_k. A question opens when its recording has finished, which shows
// as PodeClicar turning true; a right press or a second wrong one shuts the gate for two seconds
// and moves Lesson::Rodada on. Tests therefore wait for both the round and the gate before
// pressing. The fake server must have its "/Audios/" answer before abre() wherever a recording is
// expected to play.
class OuvirETocarTest : public AtividadeTest {
protected:
    void cinco() { questoes(5); }
    engine::Node& btn(int k) { return no("Btn_" + std::to_string(k)); }
    void toca(int k) { btn(k).get<engine::Button>()->click(); }
    void somBotao() { no("BtnSom").get<engine::Button>()->click(); }
    // Grey means both signs together: dark text and a half-transparent picture. A false result
    // tells only that at least one of them is missing.
    bool cinza(int k)
    {
        return btn(k).get_in_children<engine::Text>()->color() == engine::Color { 50, 50, 50, 255 }
        && btn(k).get<engine::Picture>()->color() == engine::Color { 255, 255, 255, 120 };
    }
    // Frames until the activity is up and the gate open.
    bool pronta() { return portaAberta(); }
};

TEST_F(OuvirETocarTest, PanelsCarryTheirFixedWordsInOrder)
{
    // Rows follow the order of k_tipos, and the position in a row is the button number, so "green"
    // belongs to Btn_2 of type 5.
    const std::vector<std::vector<std::string>> palavras = {
        { "red", "blue", "green", "yellow", "black" },
        { "cat", "dog", "bird", "fish", "horse" },
        { "one", "two", "three", "four", "five" },
    };
    for (size_t t = 0; t < 3; ++t) {
        SCOPED_TRACE(k_tipos[t]);
        cinco();
        // The words are read without waiting for pronta(), as they belong to the panel and not to
        // the records or downloads.
        abre(k_tipos[t]);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(app::TextoDoBotao(&btn(k)), palavras[t][static_cast<size_t>(k)]);
            EXPECT_NE(btn(k).get<engine::Picture>(), nullptr);
        }
    }
}

TEST_F(OuvirETocarTest, QuestionKIsAnsweredOnlyByBtnK)
{
    for (const char* tipo : k_tipos) {
        SCOPED_TRACE(tipo);
        cinco();
        http.responde("/Audios/", "mp3");
        abre(tipo);
        ASSERT_TRUE(pronta());
        EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1");   // the first recording plays by itself
        for (int rodada = 0; rodada < 5; ++rodada) {
            SCOPED_TRACE(rodada);
            // Allows 300 frames, five seconds, because the gate stays shut until the recording of
            // this question ends.
            ASSERT_TRUE(ate([&] { return Lesson::Rodada == rodada && ControleLesson::PodeClicar; }, 5 * 60));
            // Gives 2, 3, 4, 0, 1 for rounds 0 to 4: never the right button, and in the last two
            // rounds one already greyed.
            int errado = (rodada + 2) % 5;
            toca(errado);
            // Expected to be 1 in each round, so the misses of earlier questions must not carry
            // over.
            EXPECT_EQ(lesson().contErroRodada(), 1);
            EXPECT_EQ(cinza(errado), errado < rodada);   // a greyed button is still pressable, and wrong
            EXPECT_TRUE(ControleLesson::PodeClicar);     // another try at once
            toca(rodada);
            EXPECT_TRUE(cinza(rodada));
            EXPECT_EQ(Lesson::Acerto, rodada + 1);
            size_t tocados = audio.tocados.size();
            // Steps of 1/64 s are exact in binary, so both steps add up to 2.0 without rounding:
            // one step short nothing has moved, and on the second the next recording starts.
            engine->step(2.0 - 1.0 / 64);
            EXPECT_FALSE(ControleLesson::PodeClicar);
            EXPECT_EQ(audio.tocados.size(), tocados);
            engine->step(1.0 / 64);
            if (rodada < 4) {
                EXPECT_EQ(audio.tocados.back(), "12_Lesson1_" + std::to_string(rodada + 2));
            }
        }
        ASSERT_TRUE(ate([&] { return painel(1).shown(); }, 2));
        // Every question had one wrong press, which costs nothing as long as the second press is
        // right.
        EXPECT_EQ(lesson().Porcentagem(), 100);
        // Buttons greyed in earlier questions stay so.
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(cinza(k));
    }
}

TEST_F(OuvirETocarTest, PressesBeforeAnyRecordingAreIgnored)
{
    for (const char* tipo : k_tipos) {
        SCOPED_TRACE(tipo);
        cinco();
        http.segura = true;   // the recordings are still on their way
        abre(tipo);
        // Btn_0 is the right answer to question 1, so an accepted press would show as feedback(0)
        // and not as a miss; hence both checks.
        toca(0);
        somBotao();
        EXPECT_EQ(lesson().contErroRodada(), 0);
        EXPECT_FALSE(feedback(0));
        http.segura = false;
    }
}

TEST_F(OuvirETocarTest, TheSpeakerShowsWhileTheRecordingPlays)
{
    for (const char* tipo : k_tipos) {
        SCOPED_TRACE(tipo);
        cinco();
        http.responde("/Audios/", "mp3");
        abre(tipo);
        ASSERT_TRUE(ate([&] { return !audio.tocados.empty(); }));
        auto* forma = no("BtnSom").get<engine::Shape>();
        EXPECT_EQ(forma->outline_width(), app::AltoFalante::k_larguraAnel);
        ASSERT_TRUE(portaAberta());
        // The ring goes out by the time the gate opens, so it marks the stretch in which presses
        // do not count.
        EXPECT_EQ(forma->outline_width(), 0);
        // Otherwise the next type would pass the wait above on this type's recording, before its
        // own had started.
        audio.tocados.clear();
    }
}

TEST_F(OuvirETocarTest, TwoWrongPressesEndTheQuestionAsWrongWithoutGreying)
{
    for (const char* tipo : k_tipos) {
        SCOPED_TRACE(tipo);
        cinco();
        http.responde("/Audios/", "mp3");
        abre(tipo);
        ASSERT_TRUE(pronta());
        toca(3);
        toca(3);
        // Counts questions lost, not presses: two presses of the same wrong button make one error.
        EXPECT_EQ(Lesson::Erro, 1);
        ASSERT_EQ(lesson().ListaReview().size(), 1u);
        // These types number titles from one, unlike type 7, whose first record is "Question 0".
        EXPECT_EQ(lesson().ListaReview()[0].Titulo, "Question 1");
        for (int k = 0; k < 5; ++k)
            EXPECT_FALSE(cinza(k));
        // Taken before the pause, so that the wait below ends on a new recording and not on the
        // one already heard.
        size_t antes = audio.tocados.size();
        avanca(2.0);
        ASSERT_TRUE(ate([&] { return audio.tocados.size() > antes; }, 2));
        EXPECT_EQ(audio.tocados.back(), "12_Lesson1_2");
        EXPECT_EQ(Lesson::Rodada, 1);
    }
}

// A failed download leaves its question silent; every other question keeps
// its own recording (held in arrival order, question 2 would have played
// recording 3 and the student would be judged against the wrong word).
TEST_F(OuvirETocarTest, AFailedRecordingLeavesItsQuestionSilentAndTheOthersInPlace)
{
    cinco();
    http.responde("/Audios/", "mp3");
    // Must take precedence over the general rule above, so that just the second of the five
    // recordings is missing.
    http.responde("/Audios/12_Lesson1_2.mp3", "", 404);
    abre("TipoJogo_9");
    ASSERT_TRUE(pronta());
    toca(0);
    avanca(2.0);
    // Two frames are enough here, against five seconds elsewhere, since there is no recording to
    // sit out before the gate opens.
    ASSERT_TRUE(ate([&] { return Lesson::Rodada == 1 && ControleLesson::PodeClicar; }, 2));
    EXPECT_EQ(std::count(audio.tocados.begin(), audio.tocados.end(), "12_Lesson1_3"), 0);
    EXPECT_TRUE(ControleLesson::PodeClicar);   // silent, but answerable
    // The judging still follows the question number: with no sound, Btn_1 is the right answer to
    // the second question.
    toca(1);
    EXPECT_EQ(Lesson::Acerto, 2);
    avanca(2.0);
    ASSERT_TRUE(ate([&] { return Lesson::Rodada == 2 && ControleLesson::PodeClicar; }, 5 * 60));
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_3");
}

// The lesson counts and scores the five questions asked, not the records:
// two records once gave "5/2" and 250 %.
TEST_F(OuvirETocarTest, AnyNumberOfRecordsOtherThanNonePlaysAndScoresFiveQuestions)
{
    http.responde("/Audios/", "mp3");
    struct Caso {
        const char* tipo;
        int registros;
    } casos[] = { { "TipoJogo_5", 2 }, { "TipoJogo_9", 3 }, { "TipoJogo_22", 7 } };
    // Covers fewer records than questions (2 and 3) and more (7); all three must start at "0/5".
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " with " + std::to_string(c.registros) + " records");
        questoes(c.registros);
        abre(c.tipo);
        ASSERT_TRUE(pronta());
        EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "0/5");
        for (int k = 0; k < 5; ++k) {
            ASSERT_TRUE(ate([&] { return Lesson::Rodada == k && ControleLesson::PodeClicar; }, 5 * 60));
            // The last question wants Btn_4, so Btn_0 is wrong both times. That leaves four right
            // out of five, the 80 % expected below.
            toca(k == 4 ? 0 : k);   // the last one wrong twice
            if (k == 4) {
                quadro();
                ASSERT_TRUE(ate([&] { return ControleLesson::PodeClicar; }, 5 * 60));
                toca(0);
            }
        }
        avanca(2.0);
        ASSERT_TRUE(ate([&] { return painel(1).shown(); }, 2));
        EXPECT_EQ(Lesson::Rodada, 5);
        EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "5/5");
        EXPECT_EQ(texto(painel(1).find_descendant("TxtPorcentagem")), "80%");
        EXPECT_TRUE(log.contem("score=80%"));
    }
}

TEST_F(OuvirETocarTest, RedoFromTheReviewPanelGoesBackToTheMenu)
{
    cinco();
    http.responde("/Audios/", "mp3");
    abre("TipoJogo_5");
    ASSERT_TRUE(pronta());
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(ate([&] { return Lesson::Rodada == k && ControleLesson::PodeClicar; }, 5 * 60));
        // The next button along, 1, 2, 3, 4, 0, is wrong for every k. Two presses lose each
        // question, so the score ends at zero and the defeat panel comes up.
        toca((k + 1) % 5);
        toca((k + 1) % 5);
    }
    avanca(2.0);
    ASSERT_TRUE(ate([&] { return painel(2).shown(); }, 2));
    lesson().HabilitaReview();
    // No second round follows for this type: within 1.1 s the screen has changed to the menu,
    // whereas types 7 and 26 replay their missed questions in place.
    lesson().RefazerAtividade(true);
    avanca(1.1);
    EXPECT_EQ(engine->screens().active(), "MenuPrincipal");
}
