// Activity type 1 inside the lesson screen: downloads, the select list,
// judging, the pauses with recordings, and the redo over the review list.
#include "tests/app/lesson/LessonScreenFixture.h"

#include "app/activities/Game_Tipo1.h"

#include <algorithm>

using app::ControleInfos;
using app::ControleLesson;
using app::Game_Tipo1;
using app::Lesson;
using namespace lessontest;

// Plays activity 1 through its own widgets: a click opens the list, a second click picks an
// option, and the check button judges the pick. Picking alone changes no score, so tests call
// escolhe and then check, and advance the time before the next answer. Two wrong checks end a
// question, while a right one shows the complete sentence and plays its recording if there is one.
// The outcome is read from the texts, the panels, the counters and review list of the lesson, and
// the logs of requests and sounds.
class GameTipo1Test : public LessonScreenTest {
protected:
    // Three questions; `audio` is field 6 of each record in turn.
    void tres(std::vector<std::string> audios = { "", "", "" })
    {
        // The first answer of each record is the right one. All three entries of the audio list
        // are read, so a caller that passes its own list must give at least three.
        registros({
            registro("I _____ up at seven.", "get|gets|getting", "I get up at seven.", audios[0], 345),
            registro("She _____ breakfast.", "has|have|having", "She has breakfast.", audios[1], 346),
            registro("We _____ to school.", "go|goes|going", "We go to school.", audios[2], 347),
        });
    }
    Game_Tipo1& jogo() { return *engine->screens().find_single<Game_Tipo1>(); }
    std::string pergunta() { return texto(jogo().CampoPergunta); }
    std::string campoSelect() { return texto(jogo().CampoSelect); }
    engine::Node& opcoes() { return *jogo().BoxBotoes.get(); }
    // Opens the list as a finger would and picks the option showing `resposta`.
    void escolhe(const std::string& resposta)
    {
        // The text sits inside the button, so the click goes to its parent. While the gate is
        // closed the list stays shut and the ASSERT below stops this helper, though not the
        // calling test.
        jogo().CampoSelect->parent()->get<engine::Button>()->click();
        ASSERT_TRUE(opcoes().shown()) << "list closed";
        // Hidden buttons are skipped because a record with fewer answers leaves some unused. The
        // first match is taken, so equal answers cannot be told apart here.
        for (auto& b : opcoes().children())
            if (b->shown() && b->get_in_children<engine::Text>()->text() == resposta) {
                b->get<engine::Button>()->click();
                EXPECT_FALSE(opcoes().shown());
                return;
            }
        FAIL() << "no option " << resposta;
    }
    void check() { jogo().CampoPergunta.get()->root()->find_descendant("BtnCheck")->get<engine::Button>()->click(); }
    // This works with the list closed too, since each button is asked for its own shown state. The
    // order is that of the shuffle, so callers sort or search the result.
    std::vector<std::string> opcoesMostradas()
    {
        std::vector<std::string> v;
        for (auto& b : opcoes().children())
            if (b->shown())
                v.push_back(b->get_in_children<engine::Text>()->text());
        return v;
    }
};

TEST_F(GameTipo1Test, WithoutRecordingsTheFirstQuestionShowsAtOnce)
{
    tres();
    abre("TipoJogo_1");
    // With no recording marked in any record nothing is requested, which is why the panel can be
    // checked without waiting for frames.
    EXPECT_TRUE(http.urls.empty());
    EXPECT_TRUE(painel(0).shown());
    EXPECT_TRUE(painel(5).shown());
    EXPECT_FALSE(painel(4).shown());
    EXPECT_EQ(pergunta(), "I _____ up at seven.");
    EXPECT_EQ(campoSelect(), "Select");
    EXPECT_FALSE(opcoes().shown());
    EXPECT_TRUE(ControleLesson::PodeClicar);
    auto mostradas = opcoesMostradas();
    std::sort(mostradas.begin(), mostradas.end());
    EXPECT_EQ(mostradas, (std::vector<std::string> { "get", "gets", "getting" }));
    // The answers were shuffled on the shared generator: one draw per answer.
    EXPECT_EQ(random.sorteios.size(), 3u);
}

TEST_F(GameTipo1Test, OnlyTheExactFirstAnswerIsRight)
{
    struct Caso {
        const char* respostas;
        const char* escolha;
        bool certo;
    };
    // The pick is compared as exact text: capitals, a trailing space and accents all make a
    // different answer. "Get", "get " and "ola" would each be wrong where "get" or "olá" is
    // expected.
    const Caso casos[] = {
        { "get|gets|getting", "get", true },
        { "get|gets|getting", "gets", false },
        { "get|Get|gets", "Get", false },
        { "get|get |gets", "get ", false },
        { "olá|ola|Olá", "olá", true },
        { "get|x|get", "get", true },   // a twin of item 0 counts too
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.respostas) + " <- " + c.escolha);
        registros({ registro("Q", c.respostas, "Done.", "", 345) });
        abre("TipoJogo_1");
        // With twins, pick the one the shuffle put last.
        if (std::string(c.respostas) == "get|x|get") {
            jogo().CampoSelect->parent()->get<engine::Button>()->click();
            engine::Node* ultimo = nullptr;
            // There is no break, so the last "get" stays in ultimo. Passing that node straight to
            // SelecionaResp avoids escolhe, which would take the first one.
            for (auto& b : opcoes().children())
                if (b->get_in_children<engine::Text>()->text() == "get")
                    ultimo = b.get();
            jogo().SelecionaResp(ultimo);
        } else {
            escolhe(c.escolha);
        }
        EXPECT_EQ(campoSelect(), c.escolha);
        check();
        EXPECT_EQ(Lesson::Acerto, c.certo ? 1 : 0);
        EXPECT_EQ(lesson().contErroRodada(), c.certo ? 0 : 1);
        // The complete sentence appears only after a right answer; a first wrong one leaves the
        // question as it was.
        EXPECT_EQ(pergunta(), c.certo ? "Done." : "Q");
    }
}

TEST_F(GameTipo1Test, CheckWithoutAPickAndPressesWhileClosedAreIgnored)
{
    tres();
    abre("TipoJogo_1");
    // With options on offer and none picked, the check is not judged: the gate stays open, and
    // neither a score nor an error is recorded.
    check();
    EXPECT_TRUE(ControleLesson::PodeClicar);
    EXPECT_EQ(Lesson::Acerto + lesson().contErroRodada(), 0);
    EXPECT_FALSE(mostrado(lesson().ListaBoxAcertoErro[0]));
    EXPECT_FALSE(mostrado(lesson().ListaBoxAcertoErro[1]));

    escolhe("gets");
    check();
    EXPECT_FALSE(ControleLesson::PodeClicar);
    // Closed gate: the list does not open, a pick does not count, no second check.
    jogo().CliqueCheckBox();
    EXPECT_FALSE(opcoes().shown());
    // The node is passed directly because the closed list cannot be clicked open. The earlier pick
    // was cleared by the wrong check, so an empty selection shows that this one was refused.
    jogo().SelecionaResp(opcoes().child(0));
    EXPECT_EQ(jogo().RespSelecionada(), "");
    check();
    EXPECT_EQ(lesson().contErroRodada(), 1);
}

TEST_F(GameTipo1Test, WrongThenRightEndsRightWithTheSentenceAndTheRecording)
{
    tres({ "R", "", "" });   // one "R" fetches a recording for every record
    http.responde("/Audios/12_Lesson1_1.mp3", "mp3");
    http.responde("/Audios/12_Lesson1_2.mp3", "mp3");
    http.responde("/Audios/12_Lesson1_3.mp3", "", 404);
    abre("TipoJogo_1");
    // The recordings arrive over several frames, so the question panel has to be awaited. The 404
    // for the third must not hold it back.
    ASSERT_TRUE(ate([&] { return painel(0).shown(); }));
    EXPECT_EQ(pedidos("/Audios/").size(), 3u);
    EXPECT_EQ(pedidos(app::settings().connectivity).size(), 3u);
    EXPECT_TRUE(log.tem("ADD AUDIO: 0"));
    EXPECT_TRUE(log.tem("ADD AUDIO: 1"));
    EXPECT_FALSE(log.tem("ADD AUDIO: 2"));

    escolhe("getting");
    check();
    // A first wrong answer clears the pick, so the learner has to choose again before the next
    // check counts.
    EXPECT_EQ(campoSelect(), "Select");
    // 1/64 is exact in binary, so the two steps add up to exactly 2.0 s: the gate is still closed
    // at 1.984375 s and open at 2 s.
    engine->step(2.0 - 1.0 / 64);
    EXPECT_FALSE(ControleLesson::PodeClicar);
    engine->step(1.0 / 64);
    EXPECT_TRUE(ControleLesson::PodeClicar);
    EXPECT_EQ(pergunta(), "I _____ up at seven.");

    escolhe("get");
    check();
    EXPECT_EQ(pergunta(), "I get up at seven.");
    EXPECT_EQ(Lesson::Acerto, 1);
    EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "1/3");
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1");
    // The recording (1.5 s) and then 2 s before the next question.
    avanca(3.4);
    EXPECT_EQ(pergunta(), "I get up at seven.");
    avanca(0.2);
    EXPECT_EQ(pergunta(), "She _____ breakfast.");
    EXPECT_EQ(campoSelect(), "Select");
    EXPECT_TRUE(ControleLesson::PodeClicar);
}

TEST_F(GameTipo1Test, TwoWrongAnswersEndTheQuestionWithoutTheRecording)
{
    tres({ "R", "R", "R" });
    http.responde("/Audios/", "mp3");
    abre("TipoJogo_1");
    ASSERT_TRUE(ate([&] { return painel(0).shown(); }));
    // Sounds played so far are counted first, so the check at the end sees only those caused by
    // the two answers.
    size_t tocados = audio.tocados.size();
    escolhe("gets");
    check();
    avanca(2);
    escolhe("getting");
    check();
    // The question counts as one error after its second wrong answer, and it also moves the round
    // counter on.
    EXPECT_EQ(Lesson::Erro, 1);
    EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "1/3");
    ASSERT_EQ(lesson().ListaReview().size(), 1u);
    EXPECT_EQ(lesson().ListaReview()[0].Titulo, "I _____ up at seven.");
    avanca(1.9);
    // Unlike the first wrong answer, the second leaves the pick on display until the next
    // question.
    EXPECT_EQ(campoSelect(), "getting");
    EXPECT_EQ(pergunta(), "I _____ up at seven.");
    avanca(0.2);
    EXPECT_EQ(pergunta(), "She _____ breakfast.");
    // Only the two wrong feedback sounds played.
    EXPECT_EQ(audio.tocados.size(), tocados + 2);
    // Recordings have names that start with "12_", and rfind from position 0 tests just that
    // prefix. None may play for a lost question, so the pause is 2 s without a recording added.
    EXPECT_EQ(std::count_if(audio.tocados.begin(), audio.tocados.end(), [](const std::string& n) { return n.rfind("12_", 0) == 0; }), 0);
}

TEST_F(GameTipo1Test, OfflineDownloadShowsTheMessageAndStaysLoading)
{
    tres({ "R", "R", "R" });
    // The network goes down before the activity opens, so the very first download step meets it.
    http.set_offline(true);
    abre("TipoJogo_1");
    quadro(5);
    // The number of requests is stored rather than fixed, because the test only needs it to stay
    // the same once the network is back.
    size_t pedidas = pedidos("/Audios/").size();
    EXPECT_FALSE(log.contem("Sucesso Download"));
    EXPECT_TRUE(painel(4).shown());
    EXPECT_FALSE(painel(0).shown());
    engine::Node* popup = engine->screens().root_of("Lesson")->find_descendant("CanvasMsgErro");
    ASSERT_NE(popup, nullptr);
    popup = popup->find_child("TxtErro");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(texto(popup), ControleInfos::MsgSemNet);
    http.set_offline(false);
    avanca(3);
    EXPECT_EQ(pedidos("/Audios/").size(), pedidas) << "nothing is asked again";
}

TEST_F(GameTipo1Test, RedoPlaysTheReviewListAndEnds)
{
    tres();
    abre("TipoJogo_1");
    // The right option is worked out from the start of the sentence, so the helper serves
    // whichever question is showing. It then picks a different option twice, which ends that
    // question.
    auto respondeErrado = [&] {
        auto op = opcoesMostradas();
        std::string certa = pergunta().rfind("I ", 0) == 0 ? "get" : pergunta().rfind("She", 0) == 0 ? "has"
                                                                                                     : "go";
        std::string errada = *std::find_if(op.begin(), op.end(), [&](const std::string& s) { return s != certa; });
        for (int i = 0; i < 2; ++i) {
            escolhe(errada);
            check();
            // 2.05 s is just past the 2 s pause, so the gate is open or the next question is up
            // when the loop goes on.
            avanca(2.05);
        }
    };
    escolhe("get");
    check();
    avanca(2.05);
    respondeErrado();   // question 2
    respondeErrado();   // question 3, then the end
    EXPECT_TRUE(painel(2).shown());
    // One right out of three gives 33, with the fraction dropped.
    EXPECT_EQ(lesson().Porcentagem(), 33);
    lesson().HabilitaReview();
    lesson().RefazerAtividade(true);
    quadro();
    // The redo starts at 1 rather than 0, since one of the three questions is already right; the
    // two redone ones bring it to 3.
    EXPECT_EQ(Lesson::Rodada, 1);
    EXPECT_EQ(pergunta(), "She _____ breakfast.");
    escolhe("has");
    check();
    // A question put right is only marked during the redo and stays in the list, so the list still
    // has two entries. It has left the list by the end of the redo.
    ASSERT_EQ(lesson().ListaReview().size(), 2u);
    EXPECT_TRUE(lesson().ListaReview()[0].Remover);
    avanca(2.05);
    EXPECT_EQ(pergunta(), "We _____ to school.");
    respondeErrado();
    EXPECT_EQ(Lesson::Rodada, 3);
    EXPECT_TRUE(painel(2).shown());
    EXPECT_EQ(lesson().Porcentagem(), 66);
    ASSERT_EQ(lesson().ListaReview().size(), 1u);
    // Id counts from 0, so 2 is the third question, the only one still wrong.
    EXPECT_EQ(lesson().ListaReview()[0].Id, 2);
    const auto& q = ControleLesson::StrSaveScore.ListaLivros.at(0).ListaRodada.at(0).ListaQuestion;
    // The saved score tells the two apart: 2 for the question put right in the redo, 1 for the one
    // missed again.
    EXPECT_EQ(q[1].StatusRodada, 2);
    EXPECT_EQ(q[2].StatusRodada, 1);
}

TEST_F(GameTipo1Test, ShortRecordsAndEmptyActivitiesNeverStall)
{
    // Two answers for three buttons: the third button is not offered.
    registros({ registro("Q", "yes|no", "Yes.", "", 345), "12#1#Only a question" });
    abre("TipoJogo_1");
    EXPECT_EQ(opcoesMostradas().size(), 2u);
    escolhe("yes");
    check();
    avanca(2.05);
    // Nothing to pick: the check button submits it as wrong.
    EXPECT_EQ(pergunta(), "Only a question");
    EXPECT_TRUE(opcoesMostradas().empty());
    // With no option to pick, an empty check is judged as wrong instead of being ignored;
    // otherwise this question could not be left. Two such checks end it like any other.
    check();
    avanca(2.05);
    check();
    avanca(2.05);
    EXPECT_TRUE(painel(1).shown() || painel(2).shown());
    // One of the two records was answered right, hence 50.
    EXPECT_EQ(lesson().Porcentagem(), 50);

    // With no records the activity goes straight to the result panel. No time is advanced here, so
    // the loading panel must already be hidden when opening returns.
    registros({});
    abre("TipoJogo_1");
    EXPECT_FALSE(painel(4).shown());
    EXPECT_TRUE(painel(2).shown());
    EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "0/0");
}
