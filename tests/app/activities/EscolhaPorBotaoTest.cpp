// The text-choice types on a stack of answer buttons (2, 6 and 23, and the
// picture question 15 where the shape is shared): exact matching, labelling
// and hiding of the buttons, the settle, recordings after right answers,
// retries, redo, and records that are missing or short.
#include "tests/app/activities/AtividadeFixture.h"

#include "app/activities/Game_Tipo2.h"
#include "app/activities/Game_Tipo6.h"

#include <algorithm>

using app::ControleLesson;
using app::Lesson;
using namespace lessontest;

namespace {
// Plays whole questions of the choice activities through their buttons and checks the score,
// texts, sounds, requests and log lines that result. Each test sets its records, opens a type by
// name, waits for the gate (PodeClicar), then presses answers and moves the virtual clock past the
// two-second pause that follows a judged press. Several tests loop over types on one fixture, so
// the fakes and their logs carry over between rounds unless a test clears them. The types in this
// list ask their question as text; type 15 is named separately where it shares the behaviour.
const char* const k_texto[] = { "TipoJogo_2", "TipoJogo_6", "TipoJogo_23" };
}

// Records list their answers separated by bars with the right one first. The helpers press by
// label, not by position, so they do not depend on where a button stands.
class EscolhaPorBotaoTest : public AtividadeTest {
protected:
    // Three questions with four, three and four answers, whose right ones are uncle, grandmother
    // and cousin. Some labels recur with another role: "uncle" is right in the first question and
    // wrong in the third. The list must hold three entries, as it is indexed 0 to 2.
    void tres(std::vector<std::string> audios = { "", "", "" })
    {
        registros({
            registro("My mother's brother is my _____.", "uncle|aunt|cousin|nephew", "My mother's brother is my uncle.", audios[0], 345),
            registro("My father's mother is my _____.", "grandmother|grandfather|sister", "My father's mother is my grandmother.", audios[1], 346),
            registro("My aunt's son is my _____.", "cousin|brother|uncle|niece", "My aunt's son is my cousin.", audios[2], 347),
        });
    }
    // Right answer, then the 2-second pause and the next question's settle.
    void acerta(const std::string& resposta)
    {
        aperta(resposta);
        avanca(2.0);
        ASSERT_TRUE(portaAberta());
    }
    // The first miss leaves the question open for a retry, so the gate has to open again before
    // the second press. Returns right after that press, with the closing pause still to run, so
    // that a test can look at the state inside it.
    void erraDuasVezes(const std::string& errada)
    {
        aperta(errada);
        avanca(2.0);
        ASSERT_TRUE(portaAberta());
        aperta(errada);
    }
};

TEST_F(EscolhaPorBotaoTest, OnlyTheExactFirstAnswerIsRight)
{
    struct Caso {
        const char* respostas;
        const char* aperta;
        bool certo;
    };
    // Near misses that a loose comparison would accept: another case, a trailing space, a missing
    // accent. In the last row two buttons read "uncle" and aperta takes the last of them, which
    // may not be the one labelled from item 0.
    const Caso casos[] = {
        { "uncle|aunt|cousin", "uncle", true },
        { "uncle|aunt|cousin", "aunt", false },
        { "uncle|Uncle|aunt", "Uncle", false },
        { "uncle|uncle |aunt", "uncle ", false },
        { "tía|tia|Tía", "tía", true },
        { "uncle|aunt|uncle", "uncle", true },   // either twin of item 0 counts
    };
    for (const char* tipo : { "TipoJogo_2", "TipoJogo_6", "TipoJogo_15", "TipoJogo_23" }) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(tipo) + ": " + c.respostas + " <- " + c.aperta);
            registros({ registro("Q", c.respostas, "Done.", "", 345) });
            abre(tipo);
            ASSERT_TRUE(portaAberta());
            aperta(c.aperta);
            // The press itself shuts the gate and settles the score; no frame has run between it
            // and these checks.
            EXPECT_FALSE(ControleLesson::PodeClicar);
            EXPECT_EQ(Lesson::Acerto, c.certo ? 1 : 0);
            EXPECT_EQ(lesson().contErroRodada(), c.certo ? 0 : 1);
            EXPECT_TRUE(feedback(c.certo ? 0 : 1));
            // Type 15 asks with a picture, so the question text is compared for the other three
            // only: a right answer replaces it with the full sentence, a wrong one leaves it.
            if (std::string(tipo) != "TipoJogo_15") {
                EXPECT_EQ(pergunta(), c.certo ? "Done." : "Q");
            }
        }
    }
}

TEST_F(EscolhaPorBotaoTest, ButtonsShowTheAnswersOfEachQuestionAndHideTheRest)
{
    for (const char* tipo : k_texto) {
        SCOPED_TRACE(tipo);
        registros({
            registro("Q1", "a|b|c|d", "A1", "", 345),
            registro("Q2", "a|b|c|d|e|f", "A2", "", 346),
        });
        abre(tipo);
        ASSERT_TRUE(portaAberta());
        // Compared in sorted order, so the test does not depend on how the answers are spread over
        // the buttons.
        EXPECT_EQ(ordenadas(), (std::vector<std::string> { "a", "b", "c", "d" }));
        // Unused buttons are hidden, not removed: all six remain children, ready for the second
        // question with its six answers.
        EXPECT_EQ(botoes().child_count(), 6u);
        acerta("a");
        EXPECT_EQ(pergunta(), "Q2");
        EXPECT_EQ(ordenadas(), (std::vector<std::string> { "a", "b", "c", "d", "e", "f" }));
        // Only type 2 packs a stack of six.
        auto* v = botoes().get<engine::VerticalLayout>();
        // Compares two truths: the spacing must equal k_espacoSeis for type 2 and must differ from
        // it for types 6 and 23.
        EXPECT_EQ(v->spacing() == app::Game_Tipo2::k_espacoSeis, std::string(tipo) == "TipoJogo_2");
    }
}

TEST_F(EscolhaPorBotaoTest, SixAnswersPackTheStackOfType2ForTheRestOfTheActivity)
{
    registros({
        registro("Q1", "a|b|c|d|e|f", "A1", "", 345),
        registro("Q2", "a|b|c|d", "A2", "", 346),
    });
    abre("TipoJogo_2");
    ASSERT_TRUE(portaAberta());
    auto* v = botoes().get<engine::VerticalLayout>();
    // Six answers bring the spacing to 5 and each button to 0.8 of its size. The same values are
    // checked again on the next question, which has only four answers, to show that the packing is
    // not undone.
    EXPECT_EQ(v->spacing(), 5);
    for (auto& b : botoes().children())
        EXPECT_EQ(b->rect().scale, (engine::Vec2 { 0.8f, 0.8f }));
    EXPECT_EQ(mostradas().size(), 6u);
    acerta("a");
    EXPECT_EQ(v->spacing(), 5);
    for (auto& b : botoes().children())
        EXPECT_EQ(b->rect().scale, (engine::Vec2 { 0.8f, 0.8f }));
    EXPECT_EQ(mostradas().size(), 4u);
    // With four answers the first four children carry them, and the last two are the hidden ones.
    EXPECT_FALSE(botoes().child(4)->shown());
    EXPECT_FALSE(botoes().child(5)->shown());
}

// The gate stays shut while a question's buttons settle: a press then is
// not judged (before, a press during the first settle was taken, the
// settle reopened the gate mid-check, and a second press was judged
// against the next record).
TEST_F(EscolhaPorBotaoTest, PressesDuringTheSettleAreIgnored)
{
    for (const char* tipo : k_texto) {
        SCOPED_TRACE(tipo);
        tres();
        abre(tipo);
        auto* v = botoes().get<engine::VerticalLayout>();
        EXPECT_TRUE(v->enabled());
        EXPECT_FALSE(ControleLesson::PodeClicar);
        // The labels are already on the buttons during the settle, so aperta finds its target and
        // the click really happens; only the shut gate keeps it from counting.
        aperta("uncle");
        EXPECT_EQ(Lesson::Acerto, 0);
        EXPECT_FALSE(feedback(0));
        avanca(0.1);
        EXPECT_TRUE(ControleLesson::PodeClicar);
        EXPECT_FALSE(v->enabled());   // the buttons keep their places

        aperta("uncle");
        aperta("aunt");   // same frame: the gate is already shut
        EXPECT_EQ(Lesson::Acerto, 1);
        EXPECT_EQ(lesson().contErroRodada(), 0);
        // Stops on the first frame that shows the second question, within the 120 frames of the
        // two-second pause plus two to spare. Waiting with portaAberta would run past the settle
        // that the next lines test.
        ASSERT_TRUE(ate([&] { return pergunta() == "My father's mother is my _____."; }, 2 * 60 + 2));
        EXPECT_FALSE(ControleLesson::PodeClicar);
        aperta("grandmother");
        // Still 1 although "grandmother" is the right answer: the second question has its own
        // settle, and the press fell into it.
        EXPECT_EQ(Lesson::Acerto, 1);
        EXPECT_TRUE(portaAberta());
        EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "1/3");
    }
}

TEST_F(EscolhaPorBotaoTest, Type6SwapsTheTextsInTwoLessonsOfBook70)
{
    struct Caso {
        const char* livro;
        const char* lesson;
        bool trocado;
    };
    // The swap needs whole matches of both values. "Lesson 78" begins with "Lesson 7", and "170"
    // and "7" overlap with "70", so a prefix or substring test would swap in the wrong places.
    const Caso casos[] = {
        { "70", "Lesson 7", true },
        { "70", "Lesson 8", true },
        { "70", "Lesson 9", false },
        { "70", "Lesson 78", false },
        { "7", "Lesson 7", false },
        { "170", "Lesson 8", false },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.livro) + " / " + c.lesson);
        ControleLesson::IdLivro = c.livro;
        ControleLesson::StrLesson = c.lesson;
        registros({ registro("Field two", "x|y", "Field five", "", 345), registro("Q2", "x|y", "A2", "", 346) });
        abre("TipoJogo_6");
        ASSERT_TRUE(portaAberta());
        // The first and third fields trade places: normally "Field two" asks and "Field five"
        // follows a right answer, and in a swapped lesson it is the other way round.
        EXPECT_EQ(pergunta(), c.trocado ? "Field five" : "Field two");
        aperta("x");
        EXPECT_EQ(pergunta(), c.trocado ? "Field two" : "Field five");
        avanca(2.0);
        ASSERT_TRUE(portaAberta());
        const std::string linha = std::string("Livro: ") + c.livro + " Lesson: " + c.lesson;
        // Two questions have been shown, giving two lines. The log also holds the earlier cases,
        // but each case has its own pair of book and lesson, so whole-line equality counts this
        // one alone.
        EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), linha), 2);
    }
}

TEST_F(EscolhaPorBotaoTest, Type23LogsEveryPressWithTheGate)
{
    tres();
    abre("TipoJogo_23");
    aperta("aunt");   // during the settle: ignored, still logged
    ASSERT_TRUE(portaAberta());
    aperta("aunt");
    aperta("aunt");
    std::vector<std::string> cliques;
    for (const auto& l : log.lines())
        if (l.rfind(">> CLICK >> ", 0) == 0)
            cliques.push_back(l);
    // The value is the gate as the press found it: shut during the settle, open for the judged
    // press, and shut again for the repeat in the same frame. Only the middle one adds an error.
    EXPECT_EQ(cliques, (std::vector<std::string> { ">> CLICK >> False", ">> CLICK >> True", ">> CLICK >> False" }));
    EXPECT_EQ(lesson().contErroRodada(), 1);
}

TEST_F(EscolhaPorBotaoTest, OneRecordWithRFetchesARecordingForEveryRecord)
{
    for (const char* tipo : k_texto) {
        SCOPED_TRACE(tipo);
        // The fakes outlive each round, so the counts and the last sound below would otherwise
        // include the type before.
        http.urls.clear();
        audio.tocados.clear();
        // Only the second record is marked, yet recordings are expected for all three, numbered
        // from 1 in record order.
        tres({ "", "R", "" });
        http.responde("/Audios/12_Lesson1_1.mp3", "mp3");
        http.responde("/Audios/12_Lesson1_2.mp3", "mp3");
        http.responde("/Audios/12_Lesson1_3.mp3", "", 404);
        abre(tipo);
        ASSERT_TRUE(portaAberta());
        EXPECT_EQ(pedidos("/Audios/").size(), 3u);
        // One connectivity request for each of the three recordings.
        EXPECT_EQ(pedidos(app::settings().connectivity).size(), 3u);
        aperta("uncle");
        EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1");
        avanca(2.0);
        ASSERT_TRUE(portaAberta());
        acerta("grandmother");
        EXPECT_EQ(audio.tocados.back(), "12_Lesson1_2");
        // The third recording did not arrive: only the pause follows.
        size_t tocados = audio.tocados.size();
        aperta("cousin");
        avanca(2.0);
        EXPECT_TRUE(lesson().ListaCanvas[1]->shown());
        EXPECT_EQ(audio.tocados.size(), tocados + 1);   // the feedback sound alone
    }
}

TEST_F(EscolhaPorBotaoTest, WithoutRecordingsNothingIsFetched)
{
    tres();
    abre("TipoJogo_2");
    // The list holds every address asked for, so this rules out the connectivity check as well as
    // the recordings.
    EXPECT_TRUE(http.urls.empty());
    EXPECT_TRUE(painel(0).shown());
    EXPECT_EQ(pergunta(), "My mother's brother is my _____.");
}

TEST_F(EscolhaPorBotaoTest, WrongThenRightEndsRightWithTheSentenceAndTheRecording)
{
    tres({ "R", "R", "R" });
    http.responde("/Audios/", "mp3");
    abre("TipoJogo_23");
    ASSERT_TRUE(portaAberta());
    aperta("aunt");
    EXPECT_EQ(pergunta(), "My mother's brother is my _____.");
    // Splits the pause into two steps that add up to exactly 2.0, since 1/64 has an exact binary
    // form and 1/60 has not. The gate must be shut at 1.984375 seconds and open at 2, with no
    // further settle before the retry.
    engine->step(2.0 - 1.0 / 64);
    EXPECT_FALSE(ControleLesson::PodeClicar);
    engine->step(1.0 / 64);
    EXPECT_TRUE(ControleLesson::PodeClicar);
    EXPECT_EQ(mostradas().size(), 4u);   // the wrong button stays
    aperta("uncle");
    EXPECT_EQ(pergunta(), "My mother's brother is my uncle.");
    EXPECT_EQ(Lesson::Acerto, 1);
    // A miss followed by the right answer leaves Erro at 0; it rises only when both tries fail.
    EXPECT_EQ(Lesson::Erro, 0);
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1");
}

TEST_F(EscolhaPorBotaoTest, TwoWrongAnswersMoveOnAfterTwoSecondsWithoutTheRecording)
{
    tres({ "R", "R", "R" });
    http.responde("/Audios/", "mp3");
    abre("TipoJogo_2");
    ASSERT_TRUE(portaAberta());
    erraDuasVezes("aunt");
    // Two wrong presses make one error, since Erro counts questions lost and not presses.
    EXPECT_EQ(Lesson::Erro, 1);
    EXPECT_EQ(std::count(audio.tocados.begin(), audio.tocados.end(), "12_Lesson1_1"), 0);
    // The same exact split of two seconds: the old question stays until the last 1/64 second has
    // passed, then the next one replaces it.
    engine->step(2.0 - 1.0 / 64);
    EXPECT_EQ(pergunta(), "My mother's brother is my _____.");
    engine->step(1.0 / 64);
    EXPECT_EQ(pergunta(), "My father's mother is my _____.");
    // The lost question joins the review list once, not once per press.
    ASSERT_EQ(lesson().ListaReview().size(), 1u);
    EXPECT_EQ(lesson().ListaReview()[0].Titulo, "My mother's brother is my _____.");
}

TEST_F(EscolhaPorBotaoTest, RedoPlaysTheReviewListInOrderAndEnds)
{
    for (const char* tipo : { "TipoJogo_2", "TipoJogo_6", "TipoJogo_15", "TipoJogo_23" }) {
        SCOPED_TRACE(tipo);
        tres();
        abre(tipo);
        ASSERT_TRUE(portaAberta());
        erraDuasVezes("aunt");
        avanca(2.0);
        ASSERT_TRUE(portaAberta());
        acerta("grandmother");
        erraDuasVezes("brother");
        avanca(2.0);
        ASSERT_TRUE(painel(2).shown());
        // One right answer out of three is 33.3 percent, cut to 33.
        EXPECT_EQ(lesson().Porcentagem(), 33);

        lesson().HabilitaReview();
        lesson().RefazerAtividade(true);
        ASSERT_TRUE(portaAberta());
        EXPECT_EQ(Lesson::Rodada, 1);
        // The answers identify the question: the redo begins with the first one missed. The
        // grandmother question was right and is not asked again.
        EXPECT_EQ(ordenadas(), (std::vector<std::string> { "aunt", "cousin", "nephew", "uncle" }));
        aperta("uncle");
        // A right answer in the redo only marks its entry. The list keeps both entries while the
        // redo runs, so the third question is still found at index 1.
        ASSERT_EQ(lesson().ListaReview().size(), 2u);
        EXPECT_TRUE(lesson().ListaReview()[0].Remover);
        avanca(2.0);
        ASSERT_TRUE(portaAberta());
        EXPECT_EQ(ordenadas(), (std::vector<std::string> { "brother", "cousin", "niece", "uncle" }));
        // "uncle" was right a moment ago but is a wrong answer to the third question, so this
        // entry stays unmarked.
        erraDuasVezes("uncle");
        ASSERT_EQ(lesson().ListaReview().size(), 2u);
        EXPECT_FALSE(lesson().ListaReview()[1].Remover);
        avanca(2.0);
        EXPECT_EQ(Lesson::Rodada, 3);
        ASSERT_TRUE(painel(2).shown());
        // The redo adds to the first result: two of three right is 66.7 percent, cut to 66. The
        // marked entry is gone by now, and the one left has Id 2, the third record counted from 0.
        EXPECT_EQ(lesson().Porcentagem(), 66);
        ASSERT_EQ(lesson().ListaReview().size(), 1u);
        EXPECT_EQ(lesson().ListaReview()[0].Id, 2);
    }
}

TEST_F(EscolhaPorBotaoTest, OfflineDownloadShowsTheMessageAndStaysLoading)
{
    // Every type that fetches media: the checks fail, nothing arrives and
    // nothing more is asked for.
    for (const char* tipo : { "TipoJogo_2", "TipoJogo_3", "TipoJogo_5", "TipoJogo_15" }) {
        SCOPED_TRACE(tipo);
        http.urls.clear();
        tres({ "R", "", "" });
        http.set_offline(true);
        abre(tipo);
        quadro(5);
        // Taken after five frames, when the failed replies have been handed over, as the number to
        // compare with later.
        size_t pedidas = pedidos("/Audios/").size() + pedidos("/Imagens/").size();
        // The log is not cleared between types, so one success line from an earlier type would
        // fail this too.
        EXPECT_FALSE(log.contem("Sucesso Download"));
        EXPECT_TRUE(painel(4).shown());
        EXPECT_FALSE(painel(0).shown());
        EXPECT_FALSE(ControleLesson::PodeClicar);
        engine::Node* popup = engine->screens().root_of("Lesson")->find_descendant("CanvasMsgErro");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(texto(popup->find_child("TxtErro")), app::ControleInfos::MsgSemNet);
        // Back online, three more seconds must bring no new media request: the activity does not
        // retry by itself.
        http.set_offline(false);
        avanca(3);
        EXPECT_EQ(pedidos("/Audios/").size() + pedidos("/Imagens/").size(), pedidas);
    }
}
