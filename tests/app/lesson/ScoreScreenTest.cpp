// The score screen: one box per lesson of the current book with its rounded
// percentage and grey cover, and the question lines of a chosen lesson.
#include "tests/app/lesson/LessonScreenFixture.h"

#include "app/lesson/BoxProgressoLesson.h"
#include "app/lesson/Score.h"

using app::ControleLesson;
using app::InfoLessonScoreRodada;
using app::Score;
using namespace lessontest;

namespace {
// Makes one lesson with a question per status: 2 is right, 1 is wrong, 0 has no answer yet.
// Question texts count from 1, while ids count from 100 and repeat in every lesson.
InfoLessonScoreRodada licao(std::string nome, std::vector<int> status)
{
    InfoLessonScoreRodada l;
    l.StrLesson = std::move(nome);
    for (size_t k = 0; k < status.size(); ++k)
        l.ListaQuestion.push_back({ "Question " + std::to_string(k + 1), status[k], 100 + static_cast<int>(k) });
    return l;
}
}

class ScoreScreenTest : public LessonScreenTest {
protected:
    // The store must be in place before "Score" is loaded, because the boxes are checked without
    // any later refresh. LoadSave comes before SalvarLista for each book, so that the list is
    // added to that book's own store.
    void SetUp() override
    {
        LessonScreenTest::SetUp();
        ControleLesson::LoadSave();
        ControleLesson::SalvarLista({
            licao("Lesson 1", { 2, 1, 2 }),
            licao("Lesson 2", { 2, 1, 1, 1, 0, 0, 0, 1 }),
            licao("Lesson 3", { 0, 0 }),
            licao("Lesson 4", { 2, 2 }),
        });
        // Another book's store stays out of this one.
        ControleLesson::IdLivro = "53";
        ControleLesson::LoadSave();
        ControleLesson::SalvarLista({ licao("Lesson 1", { 2 }) });
        // Only the id is switched back; the store in memory is still that of book 53. The four
        // boxes of book 12 appear only if opening the screen reads the store again.
        ControleLesson::IdLivro = "12";
        std::string erro;
        ASSERT_TRUE(engine->screens().load_additive("Score", &erro)) << erro;
        quadro();
    }
    Score& score() { return *engine->screens().find_single<Score>(); }
    engine::Node& boxes() { return *score().ListaLesson[1].get(); }
    engine::Node& linhas() { return *score().ListaQuestion[1].get(); }
};

TEST_F(ScoreScreenTest, LessonBoxesShowRoundedSharesAndGreyCovers)
{
    // The text is rounded but the cover is not: one right answer out of eight is 12.5 %, shown as
    // "13%", while the cover stays at 1 - 1/8 = 0.875.
    struct Caso {
        const char* lesson;
        const char* porcentagem;
        float cobertura;
    };
    const Caso casos[] = {
        { "Lesson 1", "67%", 1.0f - 2.0f / 3.0f },
        { "Lesson 2", "13%", 0.875f },
        { "Lesson 3", "0%", 1.0f },
        { "Lesson 4", "100%", 0.0f },
    };
    EXPECT_EQ(texto(score().ListaLesson[2]), "English Time 12");
    ASSERT_EQ(boxes().child_count(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].lesson);
        engine::Node* box = boxes().child(i);
        auto* b = box->get<app::BoxProgressoLesson>();
        ASSERT_NE(b, nullptr);
        // Boxes follow the stored order, and ID is the lesson's index in it.
        EXPECT_EQ(b->ID, static_cast<int>(i));
        EXPECT_EQ(b->StrLesson, casos[i].lesson);
        EXPECT_EQ(b->StrPorcentagem, casos[i].porcentagem);
        EXPECT_EQ(texto(box->find_child("TxtPorcentagem")), casos[i].porcentagem);
        EXPECT_EQ(texto(box->find_child("TxtLesson")), casos[i].lesson);
        // The tight tolerance tells the exact share from the rounded one: for 2 of 3 the cover is
        // 0.3333, not 0.33.
        EXPECT_NEAR(box->find_child("BaseCinza")->get<engine::Picture>()->fill_amount(), casos[i].cobertura, 1e-6);
    }
    // The same 2 of 3 ends the activity at 66 %.
    EXPECT_EQ(app::Lesson::CalculaPorcentagem(2, 3), 66);
}

TEST_F(ScoreScreenTest, QuestionLinesAreRebuiltPerLesson)
{
    engine::Node* lessons = score().ListaCanvas[0].get();
    engine::Node* questions = score().ListaCanvas[1].get();
    EXPECT_TRUE(lessons->shown());
    EXPECT_FALSE(questions->shown());

    // The second box is "Lesson 2", whose eight statuses must give eight lines whether or not a
    // question was answered.
    boxes().child(1)->get<engine::Button>()->click();
    quadro();
    EXPECT_FALSE(lessons->shown());
    EXPECT_TRUE(questions->shown());
    EXPECT_EQ(texto(score().ListaQuestion[2]), "Lesson 2");
    EXPECT_EQ(texto(score().ListaQuestion[3]), "13%");
    ASSERT_EQ(linhas().child_count(), 8u);
    EXPECT_EQ(texto(linhas().child(7)->find_child("TxtQuestion")), "Question 8");

    score().MudarCanvas();
    boxes().child(0)->get<engine::Button>()->click();
    quadro();
    // Three lines and not eleven: the eight lines of the lesson opened before must be gone, not
    // added to.
    ASSERT_EQ(linhas().child_count(), 3u);
    // Each pair is the wrong mark, then the right mark, for statuses 2, 1, 2. A nullptr means that
    // this picture must not carry its mark, whatever else it holds.
    const char* marcas[][2] = { { nullptr, "Images/status_right.png" }, { "Images/status_wrong.png", nullptr }, { nullptr, "Images/status_right.png" } };
    for (size_t i = 0; i < 3; ++i) {
        engine::Node* l = linhas().child(i);
        EXPECT_EQ(texto(l->find_child("TxtQuestion")), "Question " + std::to_string(i + 1));
        std::string erro = l->find_child("ImgErro")->get<engine::Picture>()->asset();
        std::string acerto = l->find_child("ImgAcerto")->get<engine::Picture>()->asset();
        if (marcas[i][0])
            EXPECT_EQ(erro, marcas[i][0]) << i;
        else
            EXPECT_NE(erro, "Images/status_wrong.png") << i;
        if (marcas[i][1])
            EXPECT_EQ(acerto, marcas[i][1]) << i;
        else
            EXPECT_NE(acerto, "Images/status_right.png") << i;
    }
}

TEST_F(ScoreScreenTest, BookWithoutEntryShowsNoBoxes)
{
    // The old screen goes first, since score() looks up a single Score and has to find the newly
    // loaded one.
    engine->screens().unload("Score");
    quadro();
    // Book 77 was never stored, so the screen must open with the title taken from StrLivro and an
    // empty box list.
    ControleLesson::IdLivro = "77";
    ControleLesson::StrLivro = "English Time 77";
    ASSERT_TRUE(engine->screens().load_additive("Score"));
    EXPECT_EQ(texto(score().ListaLesson[2]), "English Time 77");
    EXPECT_EQ(boxes().child_count(), 0u);
}
