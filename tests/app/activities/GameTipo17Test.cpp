// Activity type 17 inside the lesson screen: blanks, pieces, the answer
// place, cell size and letter mode, and writing pieces into the text.
#include "tests/app/activities/FigurasFixture.h"

#include "app/activities/Game_Tipo17.h"
#include "app/lesson/ArrastarSoltar.h"

#include <algorithm>

using app::ArrastarSoltar;
using app::ControleLesson;
using app::Game_Tipo17;
using app::InfoRespTipo17;
using app::Lesson;
using namespace lessontest;

// Checks the blank, cell-size and writing rules of activity 17 on tables of cases, then plays
// whole questions through the lesson screen. A played question loads its records and pictures,
// opens the activity and lets time pass until input is accepted; drops are then fired as events on
// pieces found by their text. Results are read back from the question text, the pieces and the
// static counters of the lesson. Time has to be advanced after opening and after a wrong drop,
// because a drop made while PodeClicar is false does not count.
class GameTipo17Test : public FigurasTest {
protected:
    Game_Tipo17& jogo() { return *engine->screens().find_single<Game_Tipo17>(); }
    std::string pergunta() { return texto(jogo().CampoPergunta); }
    // The whole text has to match, and the first live match wins, so of two equal pieces the test
    // gets the earlier one. The result is null when no piece fits.
    engine::Node* peca(const std::string& t)
    {
        for (auto* c : vivos(*jogo().BoxBotoes))
            if (app::TextoDoBotao(c) == t)
                return c;
        return nullptr;
    }
    // A drop of the piece onto the answer place, as the piece reports it.
    void solta(const std::string& t)
    {
        // The event is fired without any dragging, so a piece whose ArrastarSoltar is disabled can
        // still report a drop. A failed ASSERT leaves only this helper, and the calling test goes
        // on.
        engine::Node* p = peca(t);
        ASSERT_NE(p, nullptr) << "no piece " << t;
        engine::fire(p->get<ArrastarSoltar>()->EventoSoltar);
    }
    void uma(const std::string& pergunta, const std::string& respostas, const std::string& completa)
    {
        registros({ registroCompleto(pergunta, respostas, completa, "", "0", "0", 345) });
        figuras({ 1 });
        joga(17);
        // The gate is still closed right after opening; without this short wait the first drop of
        // every caller would be ignored.
        avanca(0.1);
    }
};

// ---------------------------------------------------------------- rules
TEST_F(GameTipo17Test, BlanksExpectTheItemsInOrder)
{
    struct Caso {
        const char* pergunta;
        std::vector<std::string> itens;
        std::vector<std::string> esperados;
    };
    // Items are handed to the blanks from left to right: "h_us_" with o, e, a expects o and then
    // e, and the spare a is only a wrong choice. Blanks beyond the last item expect an empty text,
    // and a question without an underscore gives an empty list.
    const Caso casos[] = {
        { "b_ll", { "a", "e", "o" }, { "a" } },
        { "h_us_", { "o", "e", "a" }, { "o", "e" } },
        { "-", { "a", "b" }, {} },
        { "ball", { "a" }, {} },
        { "_ _ _", { "x" }, { "x", "", "" } },   // more blanks than items
    };
    for (const Caso& c : casos) {
        std::vector<std::string> s;
        for (auto& e : Game_Tipo17::Espacos(c.pergunta, c.itens)) {
            s.push_back(e.StrResp);
            EXPECT_FALSE(e.Acertou);
        }
        EXPECT_EQ(s, c.esperados) << c.pergunta;
    }
}

TEST_F(GameTipo17Test, LetterModeAndCellSizeLookAtEveryPiece)
{
    struct Caso {
        std::vector<std::string> itens;
        bool review;
        bool letra;
    };
    // Every piece has to fit the limit, 1 character in a first round and 2 in a redo, whatever its
    // position in the list. An empty piece fits as well.
    const Caso casos[] = {
        { { "a", "e", "o" }, false, true },
        { { "ab", "e" }, false, false },   // a long piece first still makes wide cells
        { { "e", "ab" }, false, false },
        { { "ab", "e" }, true, true },   // a redo allows 2 characters
        { { "abc", "e" }, true, false },
        { { "é", "ã" }, false, true },   // characters, not bytes
        { { "", "a" }, false, true },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Game_Tipo17::ModoLetra(c.itens, c.review), c.letra) << c.itens.front() << " review " << c.review;
}

TEST_F(GameTipo17Test, WritingAPieceKeepsWithinTheCompleteText)
{
    struct Caso {
        const char* pergunta;
        const char* completa;
        const char* peca;
        const char* resultado;
    };
    // A blank is compared with the complete text at the same position. In "h_us_" the piece "e"
    // fails at index 1, where "house" has "o", and fits at index 4, giving "h_use". In "b_ll_" the
    // last blank has index 4, past the four letters of "ball", so it stays.
    const Caso casos[] = {
        { "b_ll", "ball", "a", "ball" },
        { "h_us_", "house", "o", "hous_" },
        { "h_us_", "house", "e", "h_use" },
        { "_a_a", "papa", "p", "papa" },     // every blank the rule matches
        { "b_ll_", "ball", "a", "ball_" },   // complete text shorter: no read past it
        { "b_ll", "", "a", "b_ll" },
        { "b_ll", "ball", "", "b_ll" },   // an empty piece writes nothing
        { "c_o", "cão", "ã", "cão" },
        { "c_o", "cão", "ão", "cãoo" },   // a word piece replaces its blank whole
    };
    for (const Caso& c : casos) {
        // Both texts are split into characters first, so an accented letter takes one cell and the
        // positions of the two texts still agree.
        auto celulas = Game_Tipo17::Caracteres(c.pergunta);
        Game_Tipo17::EscrevePeca(celulas, c.peca, Game_Tipo17::Caracteres(c.completa));
        std::string s;
        // A cell may hold more than one character after the write: with "ão" the cells are c, ão,
        // o, which join to "cãoo".
        for (auto& x : celulas)
            s += x;
        EXPECT_EQ(s, c.resultado) << c.pergunta << " + " << c.peca;
    }
}

// ---------------------------------------------------------------- play
TEST_F(GameTipo17Test, OneBlankTakesItsPieceUncolouredAndShowsTheCompleteText)
{
    uma("b_ll", "a|e|o", "ball");
    EXPECT_EQ(pergunta(), "b_ll");
    EXPECT_EQ(vivos(*jogo().BoxBotoes).size(), 3u);
    EXPECT_TRUE(jogo().Letra());
    EXPECT_EQ(jogo().BoxBotoes->get<engine::GridLayout>()->cell_size().x, Game_Tipo17::k_larguraLetra);
    engine::Node* a = peca("a");
    // The colour is taken before the drop, since the piece that completes the question must keep
    // it, unlike a piece that leaves blanks open.
    auto cor = a->get<engine::Shape>()->fill();
    solta("a");
    EXPECT_EQ(Lesson::Acerto, 1);
    EXPECT_EQ(pergunta(), "ball");
    EXPECT_EQ(a->get<engine::Shape>()->fill(), cor);
    EXPECT_TRUE(a->get<ArrastarSoltar>()->enabled());
}

TEST_F(GameTipo17Test, TwoBlanksNeedTwoPiecesAndTheFirstStaysGreen)
{
    uma("h_us_", "o|e|a|u", "house");
    solta("o");
    // A right piece that leaves a blank open gives no feedback and does not close the gate, so the
    // next piece can follow at once.
    EXPECT_FALSE(feedback(0));
    EXPECT_TRUE(ControleLesson::PodeClicar);
    EXPECT_EQ(pergunta(), "hous_");
    engine::Node* o = peca("o");
    EXPECT_EQ(o->get<engine::Shape>()->fill(), (engine::Color { 0x2E, 0xAD, 0x5B, 255 }));
    EXPECT_FALSE(o->get<ArrastarSoltar>()->enabled());
    // The same piece again fills nothing and is wrong.
    solta("o");
    EXPECT_TRUE(feedback(1));
    EXPECT_EQ(lesson().contErroRodada(), 1);
    // The wrong drop closes the gate for 2 s. The blank filled earlier is kept, so "e" alone now
    // completes the word.
    avanca(2.0);
    solta("e");
    EXPECT_EQ(Lesson::Acerto, 1);
    EXPECT_EQ(pergunta(), "house");
}

TEST_F(GameTipo17Test, BlanksExpectingTheSameTextAreCountedByWhatTheyFill)
{
    uma("_a_a", "p|p|m", "papa");
    solta("p");
    // The blanks at index 0 and 2 both expect "p", so one drop fills two. If drops were counted
    // instead, the question would wait for a second piece with nothing left to fill.
    EXPECT_EQ(jogo().ContAcerto(), 2);
    EXPECT_EQ(Lesson::Acerto, 1);
    EXPECT_EQ(pergunta(), "papa");
}

TEST_F(GameTipo17Test, WithoutBlanksTheFirstItemAnswers)
{
    struct Caso {
        const char* pergunta;
        const char* mostrada;
    };
    // Neither text has an underscore: "-" is shown as nothing and "ball" as it stands. One answer
    // is still required, and the three-letter pieces rule out letter mode.
    for (const Caso& c : { Caso { "-", "" }, Caso { "ball", "ball" } }) {
        uma(c.pergunta, "dog|cat", "The dog.");
        EXPECT_EQ(pergunta(), c.mostrada);
        EXPECT_FALSE(jogo().Letra());
        EXPECT_EQ(jogo().QuantidadeResposta(), 1);
        solta("dog");
        EXPECT_EQ(Lesson::Acerto, 1);
        // Word pieces: the answer item is what shows at the end.
        EXPECT_EQ(pergunta(), "dog");
    }
}

TEST_F(GameTipo17Test, PiecesSettleWithTheGateClosedAndAMissingPictureShowsTheTile)
{
    registros({
        registroCompleto("b_ll", "a|e", "ball", "", "0", "0", 345),
        registroCompleto("s_n", "u|a", "sun", "", "0", "0", 346),
    });
    // Only the second record gets its picture, so one run covers both a question without a picture
    // and the return of the picture afterwards.
    figuras({ 2 });
    joga(17);
    EXPECT_EQ(figuraDe(jogo().Img.get()), 0);
    EXPECT_FALSE(ControleLesson::PodeClicar);
    EXPECT_TRUE(jogo().BoxBotoes->get<engine::GridLayout>()->enabled());
    // The right piece dropped while the grid is still placing the pieces must not score.
    solta("a");
    EXPECT_EQ(Lesson::Acerto, 0);
    avanca(0.1);
    EXPECT_TRUE(ControleLesson::PodeClicar);
    EXPECT_FALSE(jogo().BoxBotoes->get<engine::GridLayout>()->enabled());
    solta("e");
    avanca(2.0);
    solta("e");   // wrong again: settled wrong
    // Erro counts lost questions, not wrong drops: two wrong drops add 1.
    EXPECT_EQ(Lesson::Erro, 1);
    avanca(2.0);
    EXPECT_EQ(pergunta(), "s_n");
    EXPECT_EQ(figuraDe(jogo().Img.get()), 102);
    // The old pieces are gone; the new question's are laid out afresh.
    auto n = vivos(*jogo().BoxBotoes);
    EXPECT_EQ(n.size(), 2u);
    EXPECT_NE(peca("u"), nullptr);
}

TEST_F(GameTipo17Test, ARedoUsesTheWiderLetterLimit)
{
    // Two-character pieces lie between the two limits, so the same record gives wide cells at
    // first and letter cells in the redo.
    registros({ registroCompleto("_", "ab|cd", "ab", "", "0", "0", 345) });
    figuras({ 1 });
    joga(17);
    EXPECT_FALSE(jogo().Letra());
    EXPECT_EQ(jogo().BoxBotoes->get<engine::GridLayout>()->cell_size().x, Game_Tipo17::k_larguraPalavra);
    avanca(0.1);
    solta("cd");
    avanca(2.0);
    solta("cd");
    // Two wrong drops end the only question, and the round closes on panel 2 with an entry to
    // redo.
    ASSERT_TRUE(ate([&] { return painel(2).shown(); }));
    lesson().HabilitaReview();
    lesson().RefazerAtividade(true);
    EXPECT_TRUE(jogo().Letra());
    EXPECT_EQ(jogo().BoxBotoes->get<engine::GridLayout>()->cell_size().x, Game_Tipo17::k_larguraLetra);
    // The redo lays the pieces out again, so it needs the same wait as a fresh question before a
    // drop counts.
    avanca(0.1);
    solta("ab");
    EXPECT_EQ(pergunta(), "ab");
    ASSERT_TRUE(ate([&] { return painel(1).shown(); }));
    EXPECT_EQ(lesson().Porcentagem(), 100);
}
