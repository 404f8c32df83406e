// The picture types inside the lesson screen: type 16 in both forms, type
// 19's whole set, type 27's four pictures, and numbered picture sets that
// keep each picture in the slot of its number.
#include "tests/app/activities/FigurasFixture.h"

#include "app/activities/Game_Tipo16.h"
#include "app/activities/Game_Tipo19.h"
#include "app/activities/Game_Tipo27.h"
#include "app/activities/GradeFiguras.h"

#include <algorithm>
#include <set>

using app::ControleLesson;
using app::Game_Tipo16;
using app::Game_Tipo19;
using app::Game_Tipo27;
using app::Lesson;
using namespace lessontest;

// Checks how numbered pictures are loaded into a set and how types 16, 19 and 27 choose buttons
// from it. Slots count from 0 and pictures from 1, so picture 2 lives in slot 1 and shows as 102
// wide; type 19 names its buttons by slot, types 16 and 27 by picture number. Some tests call the
// choosing functions directly on a hand-made set, while the others play through the lesson screen,
// where records and replies must be in place before the panel opens.
class GameFigurasTest : public FigurasTest {
protected:
    engine::Node& grade() { return no("BoxBotoes"); }
    engine::Node* botao(const std::string& nome) { return grade().find_child(nome); }
    // Five questions, each with `itens` answers, and field 7 = `imagens`.
    void cinco(const std::string& imagens, const std::vector<std::string>& itens = { "a", "b", "c", "d", "e" })
    {
        std::vector<std::string> r;
        // Exactly five records are built, so `itens` needs at least five entries; the index is not
        // checked.
        for (int i = 0; i < 5; ++i)
            r.push_back(registroCompleto("Find " + std::to_string(i + 1), itens[static_cast<size_t>(i)], "-", "", imagens, "0", 345 + i));
        registros(r);
    }
};

// ---------------------------------------------------------------- picture counts and sets
TEST_F(GameFigurasTest, PictureCountAndTimerComeFromTheLastRecordAndReadBadValuesAsZero)
{
    struct Caso {
        std::vector<std::string> campos;   // field 7 (and 8) of each record
        int esperado;
    };
    // The last record wins even when its number is smaller ("6" then "3" gives 3). Text, a
    // negative number, an empty field and an empty list all give 0.
    const Caso casos[] = {
        { { "5" }, 5 },
        { { "3", "6" }, 6 },
        { { "6", "3" }, 3 },
        { { "6", "x" }, 0 },
        { { "6", "-2" }, 0 },
        { { "6", "" }, 0 },
        { {}, 0 },
    };
    for (const Caso& c : casos) {
        std::vector<std::string> regs;
        // The same value goes into both fields, so one table checks the picture count and the
        // timer.
        for (const auto& v : c.campos)
            regs.push_back(registroCompleto("Q", "a", "A", "", v, v, 1));
        EXPECT_EQ(app::QuantidadeFiguras(regs), c.esperado);
        EXPECT_EQ(app::TempoCronometro(regs), c.esperado);
    }
    // A record cut short before field 7 reads as 0.
    EXPECT_EQ(app::QuantidadeFiguras({ "12#1#Q#a" }), 0);
}

TEST_F(GameFigurasTest, AFailedPictureKeepsItsSlotAndShowsTheTile)
{
    cinco("5");
    figuras({ 1, 3, 4, 5 });   // picture 2 does not arrive
    joga(19);
    auto& set = engine->screens().find_single<Game_Tipo19>()->Figuras();
    // The set keeps its full size with an empty slot 1. If the later pictures moved up instead,
    // button "1" would show picture 3 and no longer match its question.
    ASSERT_EQ(set.Quantidade(), 5);
    EXPECT_EQ(set[0].Str, "12_Lesson1_1");
    EXPECT_EQ(set[1].Img, nullptr);
    EXPECT_EQ(set[2].Img->width, 103);
    EXPECT_TRUE(log.tem("Error Download Imagem: 12_Lesson1_2"));
    EXPECT_EQ(figuraDe(botao("1")), 0);
    EXPECT_EQ(figuraDe(botao("2")), 103);
}

TEST_F(GameFigurasTest, PicturesAreAskedAtOnceAndLandInTheirSlotsInAnyOrder)
{
    cinco("5");
    figuras({ 1, 2, 3, 4, 5 });
    // Replies are held back from here on, so the test decides the order in which they arrive.
    http.segura = true;
    abre("TipoJogo_19");
    quadro(2);
    EXPECT_EQ(http.pedidos("/Imagens/"), 5u) << "every picture is in flight before any reply";
    EXPECT_EQ(http.pedidos(app::settings().connectivity), 5u) << "each beside its own check";
    // Replies come out of order, one per frame, so a set filled in order of arrival would put
    // picture 5 into slot 0 and fail the width check at the end.
    for (int m : { 5, 3, 1, 4, 2 }) {
        ASSERT_TRUE(http.libera("12_Lesson1_" + std::to_string(m) + ".png"));
        quadro();
    }
    EXPECT_FALSE(painel(0).shown()) << "not before the checks answered";
    ASSERT_TRUE(http.libera(app::settings().connectivity));
    ASSERT_TRUE(ate([&] { return painel(0).shown(); }));
    auto& set = engine->screens().find_single<Game_Tipo19>()->Figuras();
    ASSERT_EQ(set.Quantidade(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(set[k].Img->width, 101 + k) << k;
}

// ---------------------------------------------------------------- type 19
TEST_F(GameFigurasTest, Type19ShowsTheWholeSetAndTheRightPictureHasTheQuestionsNumber)
{
    std::vector<std::string> r;
    for (int i = 0; i < 6; ++i)
        r.push_back(registroCompleto("Find " + std::to_string(i + 1), "x", "-", "", "6", "0", 345 + i));
    registros(r);
    figuras({ 1, 2, 3, 4, 5, 6 });
    joga(19);
    auto& j = *engine->screens().find_single<Game_Tipo19>();
    // Three of the six questions are enough: the first two are answered straight away, the third
    // tries a wrong picture first.
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        // Sorted because the order on screen is not part of the check; only the full set of names
        // is.
        auto n = nomes(grade());
        std::sort(n.begin(), n.end());
        EXPECT_EQ(n, (std::vector<std::string> { "0", "1", "2", "3", "4", "5" }));
        // Each button shows the picture of its name's number + 1.
        for (auto* b : vivos(grade()))
            EXPECT_EQ(figuraDe(b), 101 + std::stoi(b->name()));
        EXPECT_EQ(texto(j.CampoPergunta), "Find " + std::to_string(q + 1));
        EXPECT_FALSE(j.ImgResp->shown());
        // Not while the buttons settle.
        clica(botao(std::to_string(q)));
        EXPECT_EQ(Lesson::Acerto, q);
        // A press in the first 0.1 s of a question is ignored, which is why the score above is
        // still q.
        avanca(0.1);
        if (q == 2) {
            // Question 3: only "2" is right; a wrong one may be followed at once.
            clica(botao("3"));
            EXPECT_TRUE(feedback(1));
            EXPECT_FALSE(j.ImgResp->shown());
            EXPECT_TRUE(ControleLesson::PodeClicar);
        }
        clica(botao(std::to_string(q)));
        EXPECT_EQ(Lesson::Acerto, q + 1);
        EXPECT_TRUE(j.ImgResp->shown());
        EXPECT_EQ(figuraDe(j.ImgResp.get()), 101 + q);
        // The pause before the next question, by which time the answer picture must be hidden
        // again, as the top of the loop checks.
        avanca(2.0);
    }
}

TEST_F(GameFigurasTest, Type19WithNoRecordsFetchesOnePictureAndEnds)
{
    // Without records there is no last record to give a count, yet one picture is still requested.
    // The lesson goes on to its results, and a score over no questions must read 0.
    registros({});
    figuras({ 1 });
    abre("TipoJogo_19");
    ASSERT_TRUE(ate([&] { return painel(1).shown() || painel(2).shown(); }));
    EXPECT_EQ(pedidos("/Imagens/").size(), 1u);
    EXPECT_EQ(lesson().Porcentagem(), 0);
}

// ---------------------------------------------------------------- type 16
TEST_F(GameFigurasTest, Type16FormIsChosenOnceFromTheFirstRecord)
{
    struct Caso {
        std::vector<std::string> itens;
        bool compartilhada;
    };
    // Two names in the first record give each question its own pictures, so 2 are shown. A single
    // or empty item gives the shared form with all 5, even when a later record lists names.
    const Caso casos[] = {
        { { "a", "12_Lesson1_1|12_Lesson1_2", "b", "c", "d" }, true },
        { { "12_Lesson1_1|12_Lesson1_2", "b", "c", "d", "e" }, false },
        { { "", "b", "c", "d", "e" }, true },
    };
    for (const Caso& c : casos) {
        cinco("5", c.itens);
        figuras({ 1, 2, 3, 4, 5 });
        joga(16);
        auto& j = *engine->screens().find_single<Game_Tipo16>();
        EXPECT_EQ(j.TodasImgs(), c.compartilhada);
        EXPECT_EQ(vivos(grade()).size(), c.compartilhada ? 5u : 2u);
    }
}

TEST_F(GameFigurasTest, Type16GridSettingsFollowTheFirstRecordsAnswerCount)
{
    struct Caso {
        int qnt;
        std::optional<float> esquerda, topo;
        std::optional<int> colunas;
    };
    // An empty optional means that the function gives no value for that setting. Counts of 0 and 1
    // get the same values as 4, and only 2 and 3 set the columns.
    const Caso casos[] = {
        { 6, 0.0f, {}, {} },
        { 5, 0.0f, {}, {} },
        { 4, 110.0f, 0.0f, {} },
        { 3, 110.0f, {}, 2 },
        { 2, 270.0f, {}, 2 },
        { 1, 110.0f, 0.0f, {} },
        { 0, 110.0f, 0.0f, {} },
    };
    for (const Caso& c : casos) {
        auto a = Game_Tipo16::GradeDe(c.qnt);
        EXPECT_EQ(a.esquerda, c.esquerda) << c.qnt;
        EXPECT_EQ(a.topo, c.topo) << c.qnt;
        EXPECT_EQ(a.colunas, c.colunas) << c.qnt;
    }
}

TEST_F(GameFigurasTest, Type16QuestionPicturesByName)
{
    // The names in the set are built from the book and the lesson, with the space dropped: "12"
    // and "Lesson 1" give "12_Lesson1_1" for slot 0.
    app::ControleLesson::IdLivro = "12";
    app::ControleLesson::StrLesson = "Lesson 1";
    app::ConjuntoFiguras set;
    set.Prepara(4);
    for (int i : { 0, 2, 3 })
        set.Guarda(i, std::make_shared<engine::Image>());   // picture 2 is missing
    struct Caso {
        std::vector<std::string> itens;
        std::vector<std::string> mostradas;   // in set order
    };
    // The first item is the right answer and is never left out. In the last case "nada" matches no
    // slot, so it goes after the pictures that were found.
    const Caso casos[] = {
        // In set order, not item order.
        { { "12_Lesson1_3", "12_Lesson1_1", "12_Lesson1_4" }, { "12_Lesson1_1", "12_Lesson1_3", "12_Lesson1_4" } },
        // A name given twice shows twice.
        { { "12_Lesson1_3", "12_Lesson1_3", "12_Lesson1_1" }, { "12_Lesson1_1", "12_Lesson1_3", "12_Lesson1_3" } },
        // A wrong name and a missing wrong picture are left out.
        { { "12_Lesson1_1", "12_Lesson1_9", "12_Lesson1_2" }, { "12_Lesson1_1" } },
        // The right picture missing or unknown still stands (as the tile).
        { { "12_Lesson1_2", "12_Lesson1_1" }, { "12_Lesson1_1", "12_Lesson1_2" } },
        { { "nada", "12_Lesson1_4" }, { "12_Lesson1_4", "nada" } },
    };
    for (const Caso& c : casos) {
        auto figs = Game_Tipo16::FigurasDaQuestao(set, c.itens);
        std::vector<std::string> n;
        for (auto& f : figs)
            n.push_back(f.Str);
        EXPECT_EQ(n, c.mostradas);
    }
}

TEST_F(GameFigurasTest, Type16PerQuestionFormPlaysByNameAndKeepsPicturesForASingleItemRecord)
{
    // Q1 has three names, which selects the form with pictures per question and the grid for
    // three: left 110 and two columns. Q2 has only one name and Q3 has two, to see what later
    // records can change.
    registros({
        registroCompleto("Q1", "12_Lesson1_1|12_Lesson1_2|12_Lesson1_3", "-", "", "4", "0", 345),
        registroCompleto("Q2", "12_Lesson1_4", "-", "", "4", "0", 346),
        registroCompleto("Q3", "12_Lesson1_2|12_Lesson1_4", "-", "", "4", "0", 347),
    });
    figuras({ 1, 2, 3, 4 });
    gravacoes(3);
    joga(16);
    auto& g = *no("BoxBotoes").get<engine::GridLayout>();
    EXPECT_EQ(g.padding().left, 110);
    EXPECT_EQ(g.columns(), 2);
    auto n = nomes(grade());
    std::sort(n.begin(), n.end());
    EXPECT_EQ(n, (std::vector<std::string> { "Figura_1", "Figura_2", "Figura_3" }));
    // The recording plays first (1.5 s); a tap meanwhile is not taken.
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1");
    clica(botao("Figura_1"));
    EXPECT_EQ(Lesson::Acerto, 0);
    avanca(1.5);
    // A wrong picture does not close the gate in this type, so the right one can be pressed at
    // once.
    clica(botao("Figura_2"));
    EXPECT_TRUE(feedback(1));
    EXPECT_TRUE(ControleLesson::PodeClicar);
    clica(botao("Figura_1"));
    EXPECT_EQ(Lesson::Acerto, 1);
    avanca(2.0);
    // A single-item record keeps the previous pictures, and "Figura_4" is not there.
    EXPECT_EQ(nomes(grade()).size(), 3u);
    EXPECT_EQ(botao("Figura_4"), nullptr);
    avanca(1.5);
    // Q2's right picture is not on screen, so the question can only be failed: two wrong presses
    // without a wait between them settle it as one error.
    clica(botao("Figura_1"));
    clica(botao("Figura_3"));
    EXPECT_EQ(Lesson::Erro, 1);
    avanca(2.0);
    n = nomes(grade());
    std::sort(n.begin(), n.end());
    EXPECT_EQ(n, (std::vector<std::string> { "Figura_2", "Figura_4" }));
    // The grid keeps the first record's settings.
    EXPECT_EQ(g.columns(), 2);
    EXPECT_EQ(g.padding().left, 110);
}

TEST_F(GameFigurasTest, Type16SharedPicturesStayAndAMissingRecordingMeansNoWait)
{
    cinco("3");   // fewer pictures than questions: every question still gets its slot
    figuras({ 1, 2, 3, 4, 5 });
    gravacoes(1);   // only the first recording arrives
    joga(16);
    EXPECT_EQ(pedidos("/Imagens/").size(), 5u);
    // The node pointers are kept, not just the names, so the comparison after each question also
    // fails if equal buttons were built anew or changed places.
    std::vector<engine::Node*> antes = vivos(grade());
    ASSERT_EQ(antes.size(), 5u);
    for (int q = 0; q < 5; ++q) {
        SCOPED_TRACE(q);
        // Only question 1 has a recording, so it alone ignores the first press and needs the 1.5
        // s.
        if (q == 0) {
            clica(botao("Figura_1"));
            EXPECT_EQ(Lesson::Acerto, 0);
            avanca(1.5);
        }
        // Without a recording the pictures take a tap at once.
        clica(botao("Figura_" + std::to_string(q + 1)));
        EXPECT_EQ(Lesson::Acerto, q + 1);
        avanca(2.0);
        EXPECT_EQ(vivos(grade()), antes);
    }
    EXPECT_TRUE(painel(1).shown());
}

// ---------------------------------------------------------------- type 27
TEST_F(GameFigurasTest, Type27ChoosesFourDistinctPicturesWithItsOwnFirst)
{
    app::ControleLesson::IdLivro = "12";
    app::ControleLesson::StrLesson = "Lesson 1";
    app::ConjuntoFiguras set;
    set.Prepara(6);
    for (int i = 0; i < 6; ++i)
        if (i != 4)
            set.Guarda(i, std::make_shared<engine::Image>());   // picture 5 is missing
    struct Caso {
        int propria;
        std::vector<int32_t> embaralhados;
        std::vector<int> esperado;
    };
    // The shuffled order is passed in, so the results are fixed. The question's own slot comes
    // first, then the order is walked, skipping that slot and the empty ones, until there are
    // four: own 2 with 2, 4, 5, 1, 0 gives 2, 5, 1, 0. An own slot outside the set gives an empty
    // list.
    const Caso casos[] = {
        { 0, { 3, 0, 1, 5, 2, 4 }, { 0, 3, 1, 5 } },
        { 2, { 2, 4, 5, 1, 0, 3 }, { 2, 5, 1, 0 } },   // the missing one is no choice
        { 4, { 0, 1, 2, 3, 4, 5 }, { 4, 0, 1, 2 } },   // its own missing: the tile stands
        { 9, { 0, 1, 2 }, {} },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Game_Tipo27::EscolheFiguras(set, c.propria, c.embaralhados), c.esperado);
    // Fewer than four pictures: as many as there are.
    app::ConjuntoFiguras tres;
    tres.Prepara(3);
    for (int i = 0; i < 3; ++i)
        tres.Guarda(i, std::make_shared<engine::Image>());
    // With three pictures the list stops at three: 1 is its own, then 0 and 2 follow.
    EXPECT_EQ(Game_Tipo27::EscolheFiguras(tres, 1, { 0, 1, 2 }), (std::vector<int> { 1, 0, 2 }));
}

TEST_F(GameFigurasTest, Type27PlaysFourPicturesAfterTheRecording)
{
    std::vector<std::string> r;
    for (int i = 0; i < 6; ++i)
        r.push_back(registroCompleto("W" + std::to_string(i), "w", "-", "", "6", "0", 345 + i));
    registros(r);
    figuras({ 1, 2, 3, 4, 5, 6 });
    gravacoes(6);
    joga(27);
    auto& j = *engine->screens().find_single<Game_Tipo27>();
    for (int q = 0; q < 6; ++q) {
        SCOPED_TRACE(q);
        auto b = vivos(grade());
        // Six pictures are loaded but four are shown. Counting distinct names rules out a picture
        // shown twice, and the question's own must be among them.
        ASSERT_EQ(b.size(), 4u);
        std::set<std::string> distintos;
        for (auto* n : b)
            distintos.insert(n->name());
        EXPECT_EQ(distintos.size(), 4u);
        EXPECT_TRUE(distintos.count("Figura_" + std::to_string(q + 1)));
        // The question's own picture stands at place 0 of the list, so the calls with 1 and 2
        // below are wrong choices.
        EXPECT_EQ(j.FigurasDaQuestao().front(), q);
        // While the recording plays, nothing counts.
        j.testarAcerto(1);
        EXPECT_FALSE(feedback(1));
        avanca(1.5);
        // One wrong choice in question 2 is enough: it must leave the same buttons in the same
        // order and let the right one be pressed at once. Question 3 then also checks that the
        // wrong mark is gone.
        if (q == 1) {
            j.testarAcerto(2);
            EXPECT_TRUE(feedback(1));
            auto depois = vivos(grade());
            EXPECT_EQ(depois, b);
        }
        clica(botao("Figura_" + std::to_string(q + 1)));
        EXPECT_EQ(Lesson::Acerto, q + 1);
        avanca(2.0);
    }
    // Six questions answered right, one of them on the second try, still lead to the first results
    // panel.
    EXPECT_TRUE(painel(1).shown());
}
