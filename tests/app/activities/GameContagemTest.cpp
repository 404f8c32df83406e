// Types 20, 24 and 25 inside the lesson screen: the countdowns, the gate
// while a question is laid out or its recording plays, and what plays
// after a right answer.
#include "tests/app/activities/FigurasFixture.h"

#include "app/activities/Game_Tipo20.h"
#include "app/activities/Game_Tipo24.h"
#include "app/activities/Game_Tipo25.h"
#include "app/activities/GradeFiguras.h"

#include <algorithm>

using app::ControleLesson;
using app::Game_Tipo20;
using app::Game_Tipo24;
using app::Game_Tipo25;
using app::Lesson;
using namespace lessontest;

class GameContagemTest : public FigurasTest {
protected:
    // The countdown texts seen, one per frame in which it changed.
    std::vector<std::string> conta(const engine::NodeRef& campo, double segundos)
    {
        // The text is read before the frame runs, so what is on screen at the call counts and what
        // appears on the last frame does not. Equal texts in a row are kept once: a "05" that
        // stays for a whole second gives one entry.
        std::vector<std::string> v;
        double fim = engine->time() + segundos;
        // The small margin absorbs rounding in the summed frame times; without it the loop could
        // run one frame too many and pick up the state after the countdown.
        while (engine->time() < fim - 1e-9) {
            // A field hidden by itself or by a parent adds nothing, so a countdown that closes
            // early gives a shorter list.
            if (campo->shown_in_tree()) {
                std::string t = app::TextoDoBotao(campo.get());
                if (v.empty() || v.back() != t)
                    v.push_back(t);
            }
            quadro();
        }
        return v;
    }
};

// ---------------------------------------------------------------- type 20
TEST_F(GameContagemTest, Type20PreviewUsesTheLastRecordsTimer)
{
    struct Caso {
        std::string primeiro, ultimo;
        std::vector<std::string> mostrados;
    };
    // The last record decides, not the first: "9" then "5" counts from 05. Zero, a negative number
    // and text that is not a number all read as 0, which still shows "00" for one second.
    const Caso casos[] = {
        { "9", "5", { "05", "04", "03", "02", "01" } },
        { "5", "0", { "00" } },
        { "5", "-2", { "00" } },
        { "5", "x", { "00" } },
    };
    for (const Caso& c : casos) {
        registros({
            registroCompleto("P1", "a|b|c", "-", "", "0", c.primeiro, 345),
            registroCompleto("P2", "a|b|c", "-", "", "0", c.ultimo, 346),
        });
        figuras({ 1 });
        abre("TipoJogo_20");
        ASSERT_TRUE(ate([&] { return painel(0).shown(); }));
        auto& j = *engine->screens().find_single<Game_Tipo20>();
        EXPECT_TRUE(j.ImagemRodada->shown());
        EXPECT_FALSE(j.BoxBotoes->shown());
        EXPECT_FALSE(ControleLesson::PodeClicar);
        // One text is shown per second, so the length of the list is also the length of the
        // countdown: five texts take 5 s, a lone "00" takes 1 s.
        double segundos = static_cast<double>(c.mostrados.size());
        EXPECT_EQ(conta(j.CampoCrono, segundos), c.mostrados);
        EXPECT_FALSE(j.ImagemRodada->shown());
        EXPECT_FALSE(j.CampoCrono->shown());
        EXPECT_FALSE(j.BoxBotoes->shown());
        // The picture and the countdown go first and the buttons come up to 0.1 s later, so there
        // is a short moment with none of them shown.
        avanca(0.1);
        EXPECT_TRUE(j.BoxBotoes->shown());
        EXPECT_TRUE(ControleLesson::PodeClicar);
    }
}

TEST_F(GameContagemTest, Type20RightAnswerShowsThePictureAndPlaysOnlyWithR)
{
    for (const char* marca : { "R", "" }) {
        registros({
            registroCompleto("P1", "a|b|c", "-", marca, "0", "1", 345),
            registroCompleto("P2", "x|y", "-", "", "0", "1", 346),
        });
        gravacoes(2);
        figuras({ 1, 2 });
        // The request log keeps growing over both rounds of the loop, so only the difference
        // counts. Both recordings are fetched even when the mark is empty; the mark decides only
        // whether they play.
        size_t antes = pedidos("/Audios/").size();
        abre("TipoJogo_20");
        ASSERT_TRUE(ate([&] { return painel(0).shown(); }));
        auto& j = *engine->screens().find_single<Game_Tipo20>();
        EXPECT_EQ(pedidos("/Audios/").size() - antes, 2u);
        // One second of countdown, from the last record's timer "1", plus the 0.1 s before the
        // buttons open.
        avanca(1.1);
        size_t tocados = audio.tocados.size();
        aperta(*j.BoxBotoes, "b");
        EXPECT_FALSE(j.ImagemRodada->shown());
        avanca(2.0);
        aperta(*j.BoxBotoes, "a");
        EXPECT_TRUE(j.ImagemRodada->shown());
        EXPECT_FALSE(j.BoxBotoes->shown());
        bool comGravacao = std::string(marca) == "R";
        // Feedback sounds, and the recording with "R".
        EXPECT_EQ(audio.tocados.size(), tocados + (comGravacao ? 3 : 2));
        // With "R" the next question comes after 1.5 s of recording and a 2 s pause, 3.5 s in all;
        // without it, after 2 s. The checks at 3.4 and 3.6 s, or 1.9 and 2.1 s, enclose that
        // change.
        avanca(comGravacao ? 3.4 : 1.9);
        EXPECT_EQ(figuraDe(j.ImagemRodada.get()), 101);
        avanca(0.2);
        EXPECT_EQ(figuraDe(j.ImagemRodada.get()), 102);
        // Two answers on three buttons: the third is hidden, not left with "c".
        avanca(1.1);
        auto v = vivos(*j.BoxBotoes);
        ASSERT_EQ(v.size(), 2u);
    }
}

// ---------------------------------------------------------------- type 24
TEST_F(GameContagemTest, Type24CountsDownBeforeTheQuestionsAndAgainBeforeTheRedo)
{
    // The right answer to Q1 is "Yes" and to Q2 "No", so pressing BtnSim twice over gives one
    // right and one wrong question.
    registros({
        registroCompleto("Q1", "Yes|No", "-", "", "0", "9", 345),
        registroCompleto("Q2", "No|Yes", "-", "", "0", "3", 346),
    });
    gravacoes(2);
    abre("TipoJogo_24");
    ASSERT_TRUE(ate([&] { return painel(0).shown(); }));
    // Both timers are logged, but the countdown below starts from the last one, 3.
    EXPECT_TRUE(log.tem("tempo: 9"));
    EXPECT_TRUE(log.tem("tempo: 3"));
    auto& j = *engine->screens().find_single<Game_Tipo24>();
    auto sim = [&] { return j.BoxBotoes->find_child("BtnSim"); };
    auto nao = [&] { return j.BoxBotoes->find_child("BtnNao"); };
    EXPECT_FALSE(ControleLesson::PodeClicar);
    EXPECT_EQ(conta(j.CampoCrono, 3.0), (std::vector<std::string> { "03", "02", "01" }));
    EXPECT_FALSE(j.BoxCrono->shown());
    EXPECT_TRUE(j.BoxBotoes->shown());
    EXPECT_TRUE(j.CampoPergunta->shown());
    EXPECT_EQ(app::TextoDoBotao(j.CampoPergunta.get()), "Q1");
    // Closed while the first recording plays (1.5 s) and 0.1 s after.
    EXPECT_FALSE(ControleLesson::PodeClicar);
    clica(sim());
    EXPECT_EQ(Lesson::Acerto, 0);
    avanca(1.5);
    EXPECT_FALSE(ControleLesson::PodeClicar);
    avanca(0.1);
    EXPECT_TRUE(ControleLesson::PodeClicar);
    clica(sim());
    EXPECT_EQ(Lesson::Acerto, 1);
    // One second before the next question.
    avanca(0.9);
    EXPECT_EQ(app::TextoDoBotao(j.CampoPergunta.get()), "Q1");
    avanca(0.1);
    EXPECT_EQ(app::TextoDoBotao(j.CampoPergunta.get()), "Q2");
    // 1.5 s of recording and 0.1 s more, the same gate as for Q1. The press that follows is the
    // first wrong try.
    avanca(1.6);
    clica(sim());
    // After a wrong try the gate stays shut for 2 s. The press at 1.9 s must not count, so the
    // round still has one error; the one at 2.0 s is the second error and settles the question as
    // wrong.
    avanca(1.9);
    clica(sim());
    EXPECT_EQ(lesson().contErroRodada(), 1);
    avanca(0.1);
    clica(sim());
    EXPECT_EQ(Lesson::Erro, 1);
    ASSERT_TRUE(ate([&] { return painel(1).shown() || painel(2).shown(); }, 120));
    // The review is enabled before the redo starts. The redo holds only the missed question, so
    // after the new countdown Q2 comes up first and one right answer ends it at 100.
    lesson().HabilitaReview();
    lesson().RefazerAtividade(true);
    EXPECT_TRUE(j.BoxCrono->shown());
    EXPECT_FALSE(j.BoxBotoes->shown());
    EXPECT_FALSE(j.CampoPergunta->shown());
    EXPECT_FALSE(ControleLesson::PodeClicar);
    EXPECT_EQ(conta(j.CampoCrono, 3.0), (std::vector<std::string> { "03", "02", "01" }));
    EXPECT_EQ(app::TextoDoBotao(j.CampoPergunta.get()), "Q2");
    avanca(1.6);
    clica(nao());
    ASSERT_TRUE(ate([&] { return painel(1).shown(); }, 120));
    EXPECT_EQ(lesson().Porcentagem(), 100);
}

TEST_F(GameContagemTest, Type24MissingRecordingMeansNoWait)
{
    registros({ registroCompleto("Q1", "Yes|No", "-", "", "0", "0", 345) });
    abre("TipoJogo_24");
    ASSERT_TRUE(ate([&] { return painel(0).shown(); }));
    auto& j = *engine->screens().find_single<Game_Tipo24>();
    // No recording was set up, so after the single "00" second only the 0.1 s gate is left,
    // without the 1.5 s of playing.
    EXPECT_EQ(conta(j.CampoCrono, 1.0), (std::vector<std::string> { "00" }));
    avanca(0.1);
    EXPECT_TRUE(ControleLesson::PodeClicar);
}

// ---------------------------------------------------------------- type 25
TEST_F(GameContagemTest, Type25RecordingsFollowTheLastRecordsMark)
{
    struct Caso {
        std::vector<std::string> marcas;
        bool pr;
    };
    // Only the last record's mark counts, and its letter case matters: "P/R" in the first record
    // does nothing, and neither does "p/r" in the last.
    const Caso casos[] = {
        { { "", "P/R" }, true },
        { { "P/R", "" }, false },
        { { "P/R", "p/r" }, false },
    };
    for (const Caso& c : casos) {
        registros({
            registroCompleto("Q", "una|dos|tres", "-", c.marcas[0], "0", "0", 345),
            registroCompleto("Q", "uno|dos", "-", c.marcas[1], "0", "0", 346),
        });
        gravacoes(2);
        gravacoes(2, "_R");
        figuras({ 2 });
        // The "_R" files answer in every case, so a count of zero shows that they were not asked
        // for, not that they failed.
        size_t antes = pedidos("_R.mp3").size();
        abre("TipoJogo_25");
        ASSERT_TRUE(ate([&] { return painel(0).shown(); }));
        auto& j = *engine->screens().find_single<Game_Tipo25>();
        EXPECT_EQ(j.TemAudioPerguntaResposta(), c.pr);
        EXPECT_EQ(pedidos("_R.mp3").size() - antes, c.pr ? 2u : 0u);
        EXPECT_FALSE(j.ImgLesson->shown());   // no picture for question 1
        // With "P/R" the question plays first and no choice counts meanwhile.
        EXPECT_EQ(ControleLesson::PodeClicar, !c.pr);
        aperta(*j.BoxBotoes, "dos");
        EXPECT_EQ(lesson().contErroRodada(), c.pr ? 0 : 1);
        // With "P/R" the press on "dos" was ignored, so only the 1.5 s of the question is left to
        // wait. Otherwise it was a wrong try and costs the 2 s pause.
        avanca(c.pr ? 1.5 : 2.0);
        EXPECT_TRUE(ControleLesson::PodeClicar);
        aperta(*j.BoxBotoes, "una");
        EXPECT_EQ(Lesson::Acerto, 1);
        EXPECT_EQ(audio.tocados.back(), c.pr ? "12_Lesson1_1_R" : "12_Lesson1_1");
        // 1.5 s for the recording that follows the right answer, then the 2 s pause before
        // question 2.
        avanca(3.5);
        EXPECT_TRUE(j.ImgLesson->shown());
        EXPECT_EQ(figuraDe(j.ImgLesson.get()), 102);
        // Two answers on three buttons: the surplus is hidden.
        EXPECT_EQ(vivos(*j.BoxBotoes).size(), 2u);
    }
}

TEST_F(GameContagemTest, Type25CaptionsAreSpanish)
{
    registros({
        registroCompleto("Q", "a|b", "-", "", "0", "0", 345),
        registroCompleto("Q", "a|b", "-", "", "0", "0", 346),
    });
    abre("TipoJogo_25");
    ASSERT_TRUE(ate([&] { return painel(0).shown(); }));
    auto& j = *engine->screens().find_single<Game_Tipo25>();
    // "a" is right in both records, so question 1 is passed and the two presses on "b" fail
    // question 2. Only the failed one enters the review list, numbered from 1.
    aperta(*j.BoxBotoes, "a");
    avanca(2.0);
    aperta(*j.BoxBotoes, "b");
    avanca(2.0);
    aperta(*j.BoxBotoes, "b");
    ASSERT_EQ(lesson().ListaReview().size(), 1u);
    EXPECT_EQ(lesson().ListaReview()[0].Titulo, "Cuestión 2");
}
