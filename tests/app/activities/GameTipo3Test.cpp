// Activity type 3: the recording must be started before an answer counts,
// and not while it plays; answer recordings of "P/R" activities; retries,
// redo and missing media.
#include "tests/app/activities/AtividadeFixture.h"

#include "app/activities/Game_Tipo3.h"

#include <algorithm>

using app::ControleLesson;
using app::Game_Tipo3;
using app::Lesson;
using namespace lessontest;

class GameTipo3Test : public AtividadeTest {
protected:
    void tres(std::vector<std::string> audios = { "", "", "" })
    {
        registros({
            registro("Where is Tom going?", "To the park.|To the cinema.|To school.", "Tom is going to the park.", audios[0], 345),
            registro("What time is it?", "Half past three.|Three o'clock.|Noon.", "It's half past three.", audios[1], 346),
            registro("What does Anna want?", "Juice.|Milk.|Water.", "Anna wants some juice.", audios[2], 347),
        });
    }
    Game_Tipo3& jogo() { return *engine->screens().find_single<Game_Tipo3>(); }
    // Opens the activity and gives every recording that arrived `duracao` seconds.
    void abreCom(double duracao)
    {
        abre("TipoJogo_3");
        ASSERT_TRUE(ate([&] { return painel(0).shown(); }));
        for (const auto& q : jogo().Lista()) {
            if (q.Audio)
                q.Audio->length = duracao;
            if (q.AudioResposta)
                q.AudioResposta->length = duracao;
        }
    }
    void somBotao() { no("BtnSom").get<engine::Button>()->click(); }
    // Frames until the question's recording has started and ended.
    bool ouvida()
    {
        return ate([&] { return jogo().ClicouAudio() && ControleLesson::PodeClicar; }, 5 * 60);
    }
    size_t tocou(const std::string& nome) { return std::count(audio.tocados.begin(), audio.tocados.end(), nome); }
};

TEST_F(GameTipo3Test, AnswersCountOnlyAfterTheRecordingStartedAndNotWhileItPlays)
{
    tres();
    http.responde("/Audios/", "mp3");
    abreCom(1.5);
    EXPECT_EQ(pergunta(), "Where is Tom going?");
    EXPECT_TRUE(ControleLesson::PodeClicar);
    EXPECT_FALSE(jogo().ClicouAudio());
    aperta("To the park.");   // before the automatic playback
    EXPECT_EQ(Lesson::Acerto, 0);
    EXPECT_FALSE(feedback(0));
    // The hint says why, under the speaker (at the top of the panel).
    quadro();
    engine::Node* dica = jogo().Portao().Dica();
    ASSERT_TRUE(dica);
    EXPECT_GE(dica->world_rect().y, no("BtnSom").world_rect().y + no("BtnSom").world_rect().h);

    avanca(0.5);
    EXPECT_TRUE(jogo().ClicouAudio());
    EXPECT_FALSE(jogo().Portao().Dica());
    EXPECT_TRUE(jogo().Portao().alto.tocando());
    EXPECT_EQ(no("BtnSom").get<engine::Shape>()->outline(), app::AltoFalante::k_anel);
    EXPECT_EQ(tocou("12_Lesson1_1"), 1u);
    EXPECT_FALSE(ControleLesson::PodeClicar);
    aperta("To the park.");   // while it plays
    somBotao();               // playing again while it plays: nothing
    EXPECT_EQ(Lesson::Acerto, 0);
    EXPECT_EQ(tocou("12_Lesson1_1"), 1u);

    avanca(1.5);
    EXPECT_TRUE(ControleLesson::PodeClicar);
    aperta("To the park.");
    EXPECT_EQ(Lesson::Acerto, 1);
    EXPECT_EQ(pergunta(), "Tom is going to the park.");
}

TEST_F(GameTipo3Test, TheSoundButtonStartsTheRecordingBeforeTheAutomaticOne)
{
    tres();
    http.responde("/Audios/", "mp3");
    abreCom(0.2);
    somBotao();
    EXPECT_TRUE(jogo().ClicouAudio());
    EXPECT_EQ(tocou("12_Lesson1_1"), 1u);
    avanca(0.2);
    ASSERT_TRUE(ControleLesson::PodeClicar);
    aperta("To school.");
    EXPECT_EQ(lesson().contErroRodada(), 1);
    // The automatic playback meets the closed gate and plays nothing.
    avanca(0.4);
    EXPECT_EQ(tocou("12_Lesson1_1"), 1u);
}

TEST_F(GameTipo3Test, AFirstWrongAnswerAllowsANewChoiceWithoutListeningAgain)
{
    tres();
    http.responde("/Audios/", "mp3");
    abreCom(0);
    ASSERT_TRUE(ouvida());
    aperta("To school.");
    engine->step(2.0 - 1.0 / 64);
    EXPECT_FALSE(ControleLesson::PodeClicar);
    engine->step(1.0 / 64);
    EXPECT_TRUE(ControleLesson::PodeClicar);
    EXPECT_EQ(pergunta(), "Where is Tom going?");
    aperta("To the cinema.");   // second wrong answer: the question ends
    EXPECT_EQ(Lesson::Erro, 1);
    ASSERT_EQ(lesson().ListaReview().size(), 1u);
    EXPECT_EQ(lesson().ListaReview()[0].Titulo, "Question 1");
    avanca(2.0);
    ASSERT_TRUE(ate([&] { return pergunta() == "What time is it?"; }, 2));
    EXPECT_FALSE(jogo().ClicouAudio());
}

TEST_F(GameTipo3Test, PRFetchesAnswerRecordingsForEveryRecordAndAMissingOneMeansNoWait)
{
    tres({ "", "P/R", "" });
    http.responde("/Audios/", "mp3");
    http.responde("/Audios/12_Lesson1_2_R.mp3", "", 404);
    abreCom(1.0);
    EXPECT_TRUE(jogo().TemAudioPR());
    const std::vector<std::string> esperados = { "12_Lesson1_1", "12_Lesson1_2", "12_Lesson1_3", "12_Lesson1_1_R",
        "12_Lesson1_2_R", "12_Lesson1_3_R" };
    auto pedidosAudio = pedidos("/Audios/");
    ASSERT_EQ(pedidosAudio.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i)
        EXPECT_NE(pedidosAudio[i].find("/Audios/" + esperados[i] + ".mp3"), std::string::npos) << pedidosAudio[i];
    EXPECT_EQ(pedidos(app::settings().connectivity).size(), 6u);
    EXPECT_EQ(jogo().Lista()[1].AudioResposta, nullptr);

    // Question 1: its answer recording (1 s), then 2 s.
    avanca(1.5);
    aperta("To the park.");
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1_R");
    avanca(2.9);
    EXPECT_EQ(pergunta(), "Tom is going to the park.");
    ASSERT_TRUE(ate([&] { return pergunta() == "What time is it?"; }, 10));

    // Question 2 has no answer recording: the next question after 2 s.
    avanca(1.5);
    aperta("Half past three.");
    engine->step(2.0 - 1.0 / 64);
    EXPECT_EQ(pergunta(), "It's half past three.");
    engine->step(1.0 / 64);
    EXPECT_EQ(pergunta(), "What does Anna want?");
}

TEST_F(GameTipo3Test, AMissingRecordingStillLetsTheQuestionBeAnswered)
{
    registros({ registro("Only one?", "Yes.|No.", "Yes, only one.", "", 345) });
    abreCom(0);   // no recording arrives
    EXPECT_EQ(jogo().Lista()[0].Audio, nullptr);
    avanca(0.5);
    EXPECT_TRUE(jogo().ClicouAudio());
    EXPECT_TRUE(ControleLesson::PodeClicar);
    aperta("Yes.");
    EXPECT_EQ(Lesson::Acerto, 1);
    avanca(2.0);
    // One record: the activity ends after its only question.
    ASSERT_TRUE(ate([&] { return painel(1).shown(); }, 2));
    EXPECT_EQ(Lesson::Rodada, 1);
    EXPECT_EQ(lesson().Porcentagem(), 100);
}

TEST_F(GameTipo3Test, RedoFollowsTheReviewListAndMarksRightAnswers)
{
    tres();
    http.responde("/Audios/", "mp3");
    abreCom(0);
    for (const char* errada : { "To school.", "Noon.", "Milk." }) {
        ASSERT_TRUE(ouvida());
        aperta(errada);
        ASSERT_TRUE(portaAberta());   // the question was left as it was: no need to listen again
        aperta(errada);
        avanca(2.0);
    }
    quadro();
    ASSERT_TRUE(painel(2).shown());
    ASSERT_EQ(lesson().ListaReview().size(), 3u);
    lesson().ListaReview().erase(lesson().ListaReview().begin());   // redo questions 2 and 3 only
    Lesson::Erro = 2;
    lesson().RefazerAtividade(true);
    quadro();
    EXPECT_EQ(pergunta(), "What time is it?");
    ASSERT_TRUE(ouvida());
    aperta("Half past three.");
    ASSERT_EQ(lesson().ListaReview().size(), 2u);
    EXPECT_TRUE(lesson().ListaReview()[0].Remover);
    EXPECT_FALSE(lesson().ListaReview()[1].Remover);
    avanca(2.0);
    ASSERT_TRUE(ate([&] { return pergunta() == "What does Anna want?"; }, 2));
}
