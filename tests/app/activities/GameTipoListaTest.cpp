// The pick-list types 7, 8 and 26 inside the lesson screen: captions, the
// question text and its swap, the wait after a wrong pick, titles,
// pictures, recordings and lists with fewer answers than entries.
#include "tests/app/activities/TiposFixture.h"

#include "app/activities/Game_Tipo26.h"
#include "app/activities/Game_Tipo7.h"
#include "app/activities/Game_Tipo8.h"

#include <algorithm>

using app::ControleLesson;
using app::Lesson;
using namespace lessontest;

// Drives the three list panels as a student would: escolhe() opens the list and presses an entry,
// check() hands the pick in, and the tests read captions, panels and the counters of Lesson.
// ControleLesson::PodeClicar is the gate that says whether a press counts, so waits are measured
// by when it opens again. Records and fake downloads must be set before abre(), which starts the
// activity from them. Most tests loop over several types in one fixture, so every abre() has to
// begin with fresh counts.
class GameTipoListaTest : public TiposTest {
protected:
    std::string campoSelect() { return texto(&no("TxtSelect")); }
    engine::Node& opcoes() { return no("BoxBotoes"); }
    // A failed ASSERT in here leaves this helper but not the calling test, which then runs on with
    // no pick made. The last line expects that picking an entry also closes the list.
    void escolhe(const std::string& resposta)
    {
        clica("BtnSelect");
        ASSERT_TRUE(opcoes().shown()) << "list closed";
        aperta(opcoes(), resposta);
        EXPECT_FALSE(opcoes().shown());
    }
    void check() { clica("BtnCheck"); }
    // Sorted, so that expectations hold whatever order the entries are laid out in: "soy|eres|es"
    // is compared as eres, es, soy.
    std::vector<std::string> ordenadas()
    {
        auto v = textos(opcoes());
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(GameTipoListaTest, CaptionsAndTheQuestionTextOfEachType)
{
    struct Caso {
        const char* nome;
        const char* legenda;
        bool mostraPergunta;
    };
    const Caso casos[] = { { "TipoJogo_7", "Select", false }, { "TipoJogo_8", "Select", true }, { "TipoJogo_26", "Selecciona", true } };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        midiaTodaPresente();
        // The second record keeps the activity going after the first right answer. The third
        // field, "Yo soy estudiante.", is the text that replaces the question once it is answered.
        com({ { "Yo _____ estudiante.", "soy|eres|es", "Yo soy estudiante.", "" }, { "Q2", "a|b|c", "A", "" } });
        abre(c.nome);
        ASSERT_TRUE(pronta());
        EXPECT_EQ(campoSelect(), c.legenda);
        EXPECT_EQ(ordenadas(), (std::vector<std::string> { "eres", "es", "soy" }));
        if (c.mostraPergunta) {
            EXPECT_EQ(texto(&no("TxtPergunta")), "Yo _____ estudiante.");
        }
        // Check with nothing picked does nothing.
        check();
        // An open gate shows that the empty check was not taken as an answer, since a right one
        // shuts it below.
        EXPECT_TRUE(ControleLesson::PodeClicar);
        escolhe("eres");
        escolhe("soy");   // a second pick replaces the first
        EXPECT_EQ(campoSelect(), "soy");
        check();
        EXPECT_FALSE(ControleLesson::PodeClicar);
        EXPECT_TRUE(feedback(0));
        EXPECT_EQ(campoSelect(), "soy");   // until the next question
        if (c.mostraPergunta) {
            EXPECT_EQ(texto(&no("TxtPergunta")), "Yo soy estudiante.");
        }
        // Expected to be 1 on every pass, so the count must restart with each abre() and not add
        // up over the three types.
        EXPECT_EQ(Lesson::Acerto, 1);
    }
}

TEST_F(GameTipoListaTest, AfterAWrongPickType7OpensAtOnceAndTheOthersAfterTwoSeconds)
{
    struct Caso {
        const char* nome;
        double espera;
    };
    const Caso casos[] = { { "TipoJogo_7", 0 }, { "TipoJogo_8", 2 }, { "TipoJogo_26", 2 } };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        com({ { "Q1", "right|wrong|other", "Done", "" } });
        abre(c.nome);
        ASSERT_TRUE(pronta());
        escolhe("wrong");
        check();
        EXPECT_TRUE(feedback(1));
        // Compared with the wrong pick and not with a fixed caption, because the idle caption
        // differs: "Select" for types 7 and 8, "Selecciona" for 26.
        EXPECT_NE(campoSelect(), "wrong");   // the caption is back at once
        // Check again without a new pick does nothing.
        if (c.espera > 0) {
            EXPECT_FALSE(ControleLesson::PodeClicar);
            // Brackets the two seconds: at 1.95 s the gate is still shut, at 2.05 s it must be
            // open.
            avanca(c.espera - 0.05);
            EXPECT_FALSE(ControleLesson::PodeClicar);
            avanca(0.1);
        }
        EXPECT_TRUE(ControleLesson::PodeClicar);
        // If the old pick were still held, this would be a second miss and would end the question
        // as wrong. The right pick that follows could then no longer bring Acerto to 1.
        check();
        EXPECT_TRUE(ControleLesson::PodeClicar) << "a check without a new pick";
        escolhe("right");
        check();
        EXPECT_EQ(Lesson::Acerto, 1);
        // One miss followed by a right pick leaves nothing to review; it takes two misses to list
        // a question.
        EXPECT_TRUE(lesson().ListaReview().empty());
    }
}

TEST_F(GameTipoListaTest, Type7TitlesTheReviewListWithThePositionFromZero)
{
    struct Caso {
        const char* campo;
        const char* titulo;
    };
    // Exactly one or two spaces count as a missing question and get the numbered title. Three
    // spaces or an empty field come back unchanged.
    const Caso casos[] = { { " ", "Question 2" }, { "  ", "Question 2" }, { "   ", "   " }, { "", "" }, { "How old?", "How old?" } };
    for (const auto& c : casos)
        EXPECT_EQ(app::Game_Tipo7::TituloDe(c.campo, 2), c.titulo) << '"' << c.campo << '"';
    EXPECT_EQ(app::Game_Tipo7::TituloDe("  ", 0), "Question 0");   // the first record is number 0

    // Two wrong picks on the third record, whose question is two spaces.
    com({ { "A?", "a|x|y", "", "" }, { "B?", "b|x|y", "", "" }, { "  ", "c|x|y", "", "" } });
    abre("TipoJogo_7");
    ASSERT_TRUE(pronta());
    for (const char* certo : { "a", "b" }) {
        escolhe(certo);
        check();
        // A right answer holds the gate for two seconds, so 2.1 s reaches the next question. The
        // wrong picks below need no wait, as type 7 reopens at once.
        avanca(2.1);
    }
    for (int i = 0; i < 2; ++i) {
        escolhe("x");
        check();
    }
    ASSERT_EQ(lesson().ListaReview().size(), 1u);
    // The third record has index 2, hence "Question 2".
    EXPECT_EQ(lesson().ListaReview()[0].Titulo, "Question 2");
}

TEST_F(GameTipoListaTest, Type8FetchesOnePicturePerRecordAsPngOnlyInBook45Lesson12)
{
    struct Caso {
        const char* livro;
        const char* lesson;
        const char* extensao;
    };
    const Caso casos[] = { { "45", "Lesson 12", ".png" }, { "45", "Lesson 1", ".jpg" }, { "12", "Lesson 12", ".jpg" } };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.livro) + " " + c.lesson);
        // Both sides are reduced to a bool, so the case table needs just the extension: ".png"
        // must go with Png and the others must not.
        EXPECT_EQ(app::Game_Tipo8::FormatoDe(c.livro, c.lesson) == app::Midia::Png, std::string(c.extensao) == ".png");
        // Requests pile up over the passes; without this the count of two pictures would fail from
        // the second case on.
        http.urls.clear();
        ControleLesson::IdLivro = c.livro;
        ControleLesson::StrLesson = c.lesson;
        midiaTodaPresente();
        com({ { "Q1", "a|b|c", "A", "" }, { "Q2", "a|b|c", "A", "" } });
        abre("TipoJogo_8");
        ASSERT_TRUE(pronta());
        auto imagens = pedidos("/Imagens/");
        std::string lesson = c.lesson;
        // The file name has the lesson without its space: "45" and "Lesson 12" give
        // "45_Lesson12_1.png" for the first record. The number at the end counts from one.
        std::erase(lesson, ' ');
        ASSERT_EQ(imagens.size(), 2u);
        EXPECT_NE(imagens[0].find(std::string(c.livro) + "_" + lesson + "_1" + c.extensao), std::string::npos) << imagens[0];
        EXPECT_NE(imagens[1].find(std::string(c.livro) + "_" + lesson + "_2" + c.extensao), std::string::npos) << imagens[1];
        EXPECT_TRUE(pedidos("/Audios/").empty());
    }
}

TEST_F(GameTipoListaTest, Type8HidesThePictureOfAQuestionWhoseDownloadFailed)
{
    http.responde("/Imagens/", "img");
    // The second picture's address fits both rules, and the test needs this narrower one to win,
    // so that question 1 has a picture and question 2 has none.
    http.responde("_2.jpg", "", 404);
    com({ { "Q1", "a|b|c", "A", "" }, { "Q2", "a|b|c", "A", "" } });
    abre("TipoJogo_8");
    ASSERT_TRUE(pronta());
    EXPECT_TRUE(no("ImgLesson").shown());
    EXPECT_EQ(no("ImgLesson").rect().size, (engine::Vec2 { 400, 300 }));
    escolhe("a");
    check();
    avanca(2.1);
    EXPECT_EQ(texto(&no("TxtPergunta")), "Q2");
    // The picture of question 1 must not stay up under question 2. The frame around it remains,
    // and the question can still be answered.
    EXPECT_FALSE(no("ImgLesson").shown());
    EXPECT_TRUE(no("Moldura").shown());
    EXPECT_TRUE(ControleLesson::PodeClicar);
}

TEST_F(GameTipoListaTest, Type26PlaysTheRecordingAfterARightPickOnlyWhenAnyRecordHasR)
{
    http.responde("/Audios/", "grav");
    com({ { "Q1", "a|b|c", "A.", "" }, { "Q2", "a|b|c", "A.", "R" } });
    abre("TipoJogo_26");
    ASSERT_TRUE(pronta());
    EXPECT_EQ(pedidos("/Audios/").size(), 2u);   // one record with "R" fetches them all
    // Forgets whatever played while opening, so the count below covers the answer alone.
    audio.tocados.clear();
    escolhe("a");
    check();
    // Record 1 has no "R" of its own, yet its recording plays: the mark on record 2 switches sound
    // on for the whole activity.
    EXPECT_EQ(std::count(audio.tocados.begin(), audio.tocados.end(), "12_Lesson1_1"), 1);
    // With a recording the completed text stays for 3.5 s, not the 2 s of a silent answer: at 3.3
    // s it still reads "A.", at 3.5 s the next question is up.
    avanca(1.5 + 2 - 0.2);
    EXPECT_EQ(texto(&no("TxtPergunta")), "A.");
    avanca(0.2);
    EXPECT_EQ(texto(&no("TxtPergunta")), "Q2");
}

TEST_F(GameTipoListaTest, FewerAnswersThanEntriesHideTheSurplusEntries)
{
    for (const char* nome : { "TipoJogo_7", "TipoJogo_8", "TipoJogo_26" }) {
        SCOPED_TRACE(nome);
        com({ { "Q1", "yes|no", "Yes.", "" }, { "Q2", "a|b|c|d", "A", "" } });
        abre(nome);
        ASSERT_TRUE(pronta());
        // Counts hidden entries too, so it gives the panel's capacity. At least three are needed,
        // or the two answers of Q1 would leave nothing to hide.
        size_t entradas = opcoes().child_count();
        ASSERT_GE(entradas, 3u);
        EXPECT_EQ(ordenadas(), (std::vector<std::string> { "no", "yes" }));
        escolhe("yes");
        check();
        avanca(2.1);
        ASSERT_TRUE(ControleLesson::PodeClicar);
        // Entries hidden for Q1 must come back for Q2. A panel with three entries shows three of
        // the four answers, one with four or more shows all four.
        EXPECT_EQ(textos(opcoes()).size(), std::min<size_t>(4, entradas));
    }
}

TEST_F(GameTipoListaTest, ARedoPlaysTheReviewListAndDropsWhatIsRightAtTheEnd)
{
    for (const char* nome : { "TipoJogo_7", "TipoJogo_26" }) {
        SCOPED_TRACE(nome);
        com({ { "Q1", "a|x|y", "A", "" }, { "Q2", "b|x|y", "B", "" }, { "Q3", "c|x|y", "C", "" } });
        abre(nome);
        ASSERT_TRUE(pronta());
        escolhe("a");
        check();
        avanca(2.1);
        for (int i = 0; i < 2; ++i) {   // question 2 wrong twice
            escolhe("x");
            check();
            // Type 26 keeps the gate shut for two seconds after a miss; type 7 does not need the
            // wait but is not harmed by it.
            avanca(2.1);
        }
        avanca(2.1);
        escolhe("c");
        check();
        avanca(2.1);
        // Two right out of three is 66 %, which ends on the defeat panel and leaves question 2 in
        // the review list.
        ASSERT_TRUE(painel(2).shown());   // 66 %
        lesson().HabilitaReview();
        lesson().RefazerAtividade(true);
        quadro();
        EXPECT_TRUE(Lesson::Review);
        EXPECT_TRUE(ControleLesson::PodeClicar);
        // The redo starts straight at the missed question, whose answer is "b"; questions 1 and 3
        // are not asked again.
        escolhe("b");
        check();
        avanca(2.1);
        EXPECT_TRUE(painel(1).shown());
        // The right answer in the redo lifts the score from 66 to 100 and empties the list, so the
        // victory panel replaces the defeat one.
        EXPECT_EQ(lesson().Porcentagem(), 100);
        EXPECT_TRUE(lesson().ListaReview().empty());
    }
}
