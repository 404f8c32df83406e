// Types 18 and 21 inside the lesson screen: answers only after the
// recording, type 18's captions by the book's language, type 21's bank.
#include "tests/app/activities/FigurasFixture.h"

#include "app/activities/Game_Tipo18.h"
#include "app/activities/Game_Tipo21.h"

#include <algorithm>

using app::ControleLesson;
using app::Game_Tipo18;
using app::Game_Tipo21;
using app::Lesson;
using namespace lessontest;

// Runs the listening types 18 and 21 in the lesson screen and checks when an answer counts, what
// the buttons say and which of them are left. The gates are timed from the start of a question:
// type 18 opens after the 1.5 s recording, type 21 after half a second plus the recording. Type 21
// shares one bank of buttons between its questions, so its tests follow the bank from one answer
// to the next, through the results and into the redo.
class GameEscutaTest : public FigurasTest {
protected:
    std::vector<std::string> rotulos(engine::Node& pai)
    {
        // Sorted, so that the tests compare what the bank holds and not the order of its buttons.
        // Hidden buttons and those waiting for removal are left out by vivos().
        std::vector<std::string> v;
        for (auto* c : vivos(pai))
            v.push_back(app::TextoDoBotao(c));
        std::sort(v.begin(), v.end());
        return v;
    }
};

// ---------------------------------------------------------------- type 18
TEST_F(GameEscutaTest, Type18CaptionsMatchTheFirstItemWhateverTheLetterCase)
{
    struct Caso {
        const char* legenda;
        std::vector<std::string> itens;
        bool certo;
    };
    // Only the letter case is ignored, accented letters included ("Él" and "él"). Words are not
    // translated, so "Verdadero" matches neither "verdadeiro" nor "True", and an empty list
    // matches nothing.
    const Caso casos[] = {
        { "True", { "true", "false" }, true },
        { "TRUE", { "True" }, true },
        { "Falso", { "FALSO" }, true },
        { "Verdadero", { "verdadeiro" }, false },
        { "Verdadero", { "True" }, false },
        { "Él", { "él" }, true },
        { "True", {}, false },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Game_Tipo18::Confere(c.legenda, c.itens), c.certo) << c.legenda;
}

TEST_F(GameEscutaTest, Type18ButtonsSpeakTheBooksLanguage)
{
    for (bool espanhol : { false, true }) {
        // The language is set before the panel opens, since the captions are checked right after
        // opening. Button 0 is the true one and button 1 the false one in both languages.
        ControleLesson::Espanhol = espanhol;
        registros({ registroCompleto("S", "True|False", "-", "", "0", "0", 345) });
        joga(18);
        auto& j = *engine->screens().find_single<Game_Tipo18>();
        EXPECT_EQ(app::TextoDoBotao(j.ListaBotoes[0].get()), espanhol ? "Verdadero" : "True");
        EXPECT_EQ(app::TextoDoBotao(j.ListaBotoes[1].get()), espanhol ? "Falso" : "False");
    }
}

TEST_F(GameEscutaTest, Type18WaitsForTheRecordingAndRetriesAfterTwoSeconds)
{
    // S1's first item is "False", so button 1 is right and button 0 is wrong.
    registros({
        registroCompleto("S1", "False|True", "-", "", "0", "0", 345),
        registroCompleto("S2", "True|False", "-", "", "0", "0", 346),
    });
    gravacoes(2);
    figuras({ 1 });   // the second picture is missing
    joga(18);
    auto& j = *engine->screens().find_single<Game_Tipo18>();
    EXPECT_EQ(pedidos("/Audios/").size(), 2u);
    EXPECT_EQ(pedidos("/Imagens/12_Lesson1_1.png").size(), 1u);
    engine::Node& img = no("ImgLesson");
    EXPECT_TRUE(img.shown());
    EXPECT_EQ(figuraDe(&img), 101);
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1");
    EXPECT_EQ(j.BtnAudio->get<engine::Shape>()->outline_width(), app::AltoFalante::k_larguraAnel);
    // This is the right button, pressed while the recording plays: it must give neither a point
    // nor feedback.
    clica(j.ListaBotoes[1].get());
    EXPECT_EQ(Lesson::Acerto, 0);
    EXPECT_FALSE(feedback(0));
    avanca(1.5);
    clica(j.ListaBotoes[0].get());
    EXPECT_TRUE(feedback(1));
    // The 2 s pause after a wrong try: the right button is still ignored at 1.9 s and counts at
    // 2.0 s.
    avanca(1.9);
    clica(j.ListaBotoes[1].get());
    EXPECT_EQ(Lesson::Acerto, 0);
    avanca(0.1);
    clica(j.ListaBotoes[1].get());
    EXPECT_EQ(Lesson::Acerto, 1);
    avanca(2.0);
    // No picture: it is hidden for this question.
    EXPECT_FALSE(img.shown());
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_2");
}

// ---------------------------------------------------------------- type 21
TEST_F(GameEscutaTest, Type21CaptionsAreSpanishForItsBooks)
{
    struct Caso {
        const char* livro;
        const char* legenda;
    };
    // The index starts at 0, so 2 gives "3". The whole book id is compared: "5" and "560" share
    // digits with "56" but keep the English caption.
    for (const Caso& c : { Caso { "56", "Cuestión 3" }, Caso { "59", "Cuestión 3" }, Caso { "68", "Cuestión 3" },
             Caso { "12", "Question 3" }, Caso { "5", "Question 3" }, Caso { "560", "Question 3" } })
        EXPECT_EQ(Game_Tipo21::Legenda(c.livro, 2), c.legenda);
}

TEST_F(GameEscutaTest, Type21BankShrinksWithRightAnswersAndIsRebuiltForTheRedo)
{
    const std::string banco = "mon|tue|wed";
    registros({
        registroCompleto("Q1", "mon|tue|wed", "It is mon.", "P/R", "0", "0", 345),
        registroCompleto("Q2", "tue|mon|wed", "It is tue.", "", "0", "0", 346),
        registroCompleto("Q3", "wed|mon", "It is wed.", "", "0", "0", 347),
    });
    gravacoes(3);
    gravacoes(2, "_R");   // the third answer recording is missing
    joga(21);
    // Only Q1 carries "P/R", yet all three answer recordings are asked for, including the one that
    // does not exist.
    EXPECT_EQ(pedidos("_R.mp3").size(), 3u);
    auto& j = *engine->screens().find_single<Game_Tipo21>();
    engine::Node& caixa = *j.BoxBotoes;
    EXPECT_EQ(rotulos(caixa), (std::vector<std::string> { "mon", "tue", "wed" }));
    // Nothing in the first half second, nor while the question plays.
    aperta(caixa, "mon");
    EXPECT_FALSE(feedback(0));
    avanca(0.5);
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1");
    aperta(caixa, "mon");
    EXPECT_FALSE(feedback(0));
    // The recording started at 0.5 s and ends 1.5 s later, which opens the bank 2.0 s into the
    // question.
    avanca(1.5);
    aperta(caixa, "mon");
    EXPECT_EQ(Lesson::Acerto, 1);
    EXPECT_EQ(texto(j.CampoPergunta), "It is mon.");
    quadro();
    EXPECT_EQ(rotulos(caixa), (std::vector<std::string> { "tue", "wed" }));
    // The answer recording, then 2 s.
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1_R");
    // The 1.5 s answer recording and the 2 s pause make 3.5 s. The solved sentence still stands at
    // 3.4 s, and Q2 is up at 3.6 s.
    avanca(3.4);
    EXPECT_EQ(texto(j.CampoPergunta), "It is mon.");
    avanca(0.2);
    EXPECT_EQ(texto(j.CampoPergunta), "Q2");
    avanca(2.0);
    // Wrong twice: settled wrong, and the right button stays.
    aperta(caixa, "wed");
    avanca(2.0);
    aperta(caixa, "wed");
    EXPECT_EQ(Lesson::Erro, 1);
    ASSERT_FALSE(lesson().ListaReview().empty());
    EXPECT_EQ(lesson().ListaReview().back().Titulo, "Question 2");
    avanca(2.0);
    EXPECT_EQ(rotulos(caixa), (std::vector<std::string> { "tue", "wed" }));
    avanca(2.0);
    aperta(caixa, "wed");
    EXPECT_EQ(Lesson::Acerto, 2);
    // A missing answer recording: only the 2-second pause.
    ASSERT_TRUE(ate([&] { return painel(1).shown() || painel(2).shown(); }, 130));
    // "tue" was never used up by a right answer, yet no button may stay shown once the results are
    // up.
    EXPECT_TRUE(vivos(caixa).empty());
    lesson().HabilitaReview();
    lesson().RefazerAtividade(true);
    // The redo starts from a full bank again, even though "mon" and "wed" were taken out by right
    // answers.
    EXPECT_EQ(rotulos(caixa), (std::vector<std::string> { "mon", "tue", "wed" }));
    avanca(2.0);
    aperta(caixa, "tue");
    quadro();
    // During a redo a right answer leaves its button.
    EXPECT_EQ(rotulos(caixa).size(), 3u);
    ASSERT_TRUE(ate([&] { return painel(1).shown(); }, 400));
    EXPECT_EQ(lesson().Porcentagem(), 100);
}

TEST_F(GameEscutaTest, Type21ReviewRecordWithFewerItemsHidesTheSurplus)
{
    registros({
        registroCompleto("Q1", "mon|tue|wed", "-", "", "0", "0", 345),
        registroCompleto("Q2", "tue|mon", "-", "", "0", "0", 346),
    });
    joga(21);
    auto& caixa = *engine->screens().find_single<Game_Tipo21>()->BoxBotoes;
    avanca(0.6);
    aperta(caixa, "mon");
    // The 2 s pause, the half second at the start of Q2 and 0.1 s to spare; there are no
    // recordings to wait for.
    avanca(2.6);
    aperta(caixa, "wed");
    avanca(2.0);
    aperta(caixa, "wed");
    EXPECT_EQ(Lesson::Erro, 1);
    ASSERT_TRUE(ate([&] { return painel(1).shown() || painel(2).shown(); }, 200));
    lesson().HabilitaReview();
    lesson().RefazerAtividade(true);
    // The redo's bank follows Q2, which has two items. The third button stays in the box but
    // hidden, so three children remain that are not queued for removal and two of them are shown.
    EXPECT_EQ(rotulos(caixa), (std::vector<std::string> { "mon", "tue" }));
    EXPECT_EQ(caixa.child_count() - std::count_if(caixa.children().begin(), caixa.children().end(), [](auto& c) { return c->queued_for_removal(); }),
        3u);
}

TEST_F(GameEscutaTest, Type21EmptiedBankComesBackSoLaterQuestionsCanBeAnswered)
{
    registros({
        registroCompleto("Q1", "mon", "-", "", "0", "0", 345),
        registroCompleto("Q2", "mon", "-", "", "0", "0", 346),
    });
    joga(21);
    auto& caixa = *engine->screens().find_single<Game_Tipo21>()->BoxBotoes;
    avanca(0.6);
    aperta(caixa, "mon");
    // The right answer removed the only button, so Q2 would have nothing to press if the bank were
    // not filled again when it starts.
    avanca(2.1);
    EXPECT_EQ(rotulos(caixa), (std::vector<std::string> { "mon" }));
    avanca(0.6);
    aperta(caixa, "mon");
    EXPECT_EQ(Lesson::Acerto, 2);
}
