// The lesson controller: opening, judging, the end panels, review and redo,
// sounds and the input gate, and the uploads it starts.
#include "tests/app/lesson/LessonScreenFixture.h"

#include "app/activities/AtividadeBase.h"
#include "app/lesson/Score.h"

using app::ControleInfos;
using app::ControleLesson;
using app::Lesson;
using namespace lessontest;

namespace {
// Reads a field of an end panel. The panel must have a BoxCinza child, while a null field is
// harmless because texto shows it as "(none)".
const engine::Node* boxCinza(engine::Node& painel, const char* campo) { return painel.find_child("BoxCinza")->find_child(campo); }
}

// ---------------------------------------------------------------- opening
TEST_F(LessonScreenTest, OpeningFillsTheHeaderAndStartsCounting)
{
    questoes(4);
    // These are static and outlive a screen, so the values of an earlier game are imitated here to
    // prove that opening resets them.
    Lesson::Acerto = 3;
    Lesson::Erro = 1;
    Lesson::Review = true;
    ControleLesson::PodeClicar.fecha();
    abre("TipoJogo_1");
    EXPECT_EQ(texto(lesson().CampoTitulo), "Daily routines");
    EXPECT_EQ(texto(lesson().CampoLivro), "English Time 12");
    EXPECT_EQ(texto(lesson().CampoLesson), "Lesson 1");
    EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "0/4");
    EXPECT_EQ(texto(lesson().CampoAcerto), "Good!");
    EXPECT_EQ(texto(lesson().CampoScoreDerrota), "Try Again!");
    EXPECT_EQ(Lesson::Acerto, 0);
    EXPECT_EQ(Lesson::Erro, 0);
    EXPECT_FALSE(Lesson::Review);
    EXPECT_EQ(lesson().quantidadeRodadas(), 4);
    // Opening also notes the start time, which is only checked for being present because its value
    // depends on the clock.
    EXPECT_FALSE(ControleInfos::HorasInicio.empty());
    ASSERT_NE(lesson().PainelAtividade(), nullptr);
    // Panel 5 is the holder under which the activity's own panel is placed. Other tests check that
    // it is hidden at the end of a game and shown again for a redo.
    EXPECT_EQ(lesson().PainelAtividade()->parent(), &painel(5));
}

TEST_F(LessonScreenTest, SpanishBooksGetSpanishCaptions)
{
    // Has to be set before the screen opens, because the captions are filled in at that moment.
    ControleLesson::Espanhol = true;
    questoes(1);
    abre("TipoJogo_1");
    EXPECT_EQ(texto(lesson().CampoAcerto), "¡Muy bien!");
    EXPECT_EQ(texto(lesson().CampoScoreVitoria), "¡Muy bien!");
    EXPECT_EQ(texto(lesson().CampoErro), "Inténtalo de nuevo.");
    EXPECT_EQ(texto(lesson().CampoScoreDerrota), "Inténtalo de nuevo.");
}

// A type without a panel design, or no type at all: a message and a way
// back to the menu, never the loading panel.
TEST_F(LessonScreenTest, ActivityWithoutPanelShowsAMessageAndLeadsBackToTheMenu)
{
    // Type 5 has no design in the scratch assets. The other names must not be bent into a valid
    // type: "TipoJogo_01" is not type 1, and the name with slashes must not lead to a design
    // elsewhere.
    for (const char* nome : { "TipoJogo_5", "TipoJogo_0", "TipoJogo_28", "TipoJogo_01", "TipoJogo_1/../../Inicio", "" }) {
        SCOPED_TRACE(nome);
        questoes(2);
        abre(nome);
        EXPECT_EQ(lesson().PainelAtividade(), nullptr);
        EXPECT_TRUE(mostrado(lesson().PainelSemAtividade));
        EXPECT_NE(texto(lesson().CampoSemAtividade), "");
        // All six regular panels stay hidden, so the message is not covered by a loading panel
        // that nothing would ever close.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_FALSE(painel(i).shown()) << i;
    }
    // Continues on the screen opened by the last case, the empty name.
    engine::Node* voltar = lesson().PainelSemAtividade->find_descendant("BtnVoltar");
    ASSERT_NE(voltar, nullptr);
    voltar->get<engine::Button>()->click();
    avanca(1.1);
    EXPECT_EQ(engine->screens().active(), "MenuPrincipal");
}

// ---------------------------------------------------------------- end results
TEST_F(LessonScreenTest, EndResultsFollowTheWholeNumberPercentage)
{
    // `painel` is the index of the end panel expected: 1 with a trophy, 2 without. `trofeu` is
    // null where no trophy is checked.
    struct Caso {
        int certas, total, p;
        size_t painel;
        const char* trofeu;
        const char* acertos;
        const char* erros;
    };
    // The percentage is cut, not rounded: 2 of 3 is 66.7 and gives 66, 7 of 9 is 77.8 and gives
    // 77. Silver already holds at exactly 80 while 79 is still bronze. The captions turn plural
    // from 2 on, so 0 and 1 share the singular. Without any question the result is 0, not a
    // division by zero.
    const Caso casos[] = {
        { 10, 10, 100, 1, "Images/trophy_gold.png", "10\n Acertos", "0\n Erro" },
        { 2, 3, 66, 2, nullptr, "2\n Acertos", "1\n Erro" },
        { 7, 9, 77, 1, "Images/trophy_bronze.png", "7\n Acertos", "2\n Erros" },
        { 8, 10, 80, 1, "Images/trophy_silver.png", "8\n Acertos", "2\n Erros" },
        { 79, 100, 79, 1, "Images/trophy_bronze.png", "79\n Acertos", "21\n Erros" },
        { 1, 2, 50, 2, nullptr, "1\n Acerto", "1\n Erro" },
        { 0, 0, 0, 2, nullptr, "0\n Acerto", "0\n Erro" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.certas) + " of " + std::to_string(c.total));
        questoes(c.total);
        // Type 0 has no panel, so no activity interferes and the test judges the answers itself.
        // Many tests below rely on this.
        abre("TipoJogo_0");
        // The first `certas` questions are answered right at once and the rest wrong twice, since
        // a single miss does not end a question.
        for (int i = 0; i < c.total; ++i)
            termina(i, i < c.certas);
        EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), std::to_string(c.total) + "/" + std::to_string(c.total));
        lesson().FimGame();
        EXPECT_EQ(lesson().Porcentagem(), c.p);
        EXPECT_TRUE(painel(c.painel).shown());
        // The screen is opened anew for every case, and just one of the two end panels may show.
        EXPECT_FALSE(painel(c.painel == 1 ? 2 : 1).shown());
        EXPECT_FALSE(painel(0).shown());
        EXPECT_FALSE(painel(5).shown());
        EXPECT_EQ(texto(boxCinza(painel(c.painel), "TxtPorcentagem")), std::to_string(c.p) + "%");
        EXPECT_EQ(texto(boxCinza(painel(c.painel), "TxtAcertos")), c.acertos);
        EXPECT_EQ(texto(boxCinza(painel(c.painel), "TxtErros")), c.erros);
        if (c.trofeu) {
            EXPECT_EQ(lesson().Trofeu->get<engine::Picture>()->asset(), c.trofeu);
        }
        // Only full marks count as complete; 80 percent wins a trophy but does not.
        EXPECT_EQ(lesson().completouTudo(), c.p == 100);
    }
}

TEST_F(LessonScreenTest, TenRightMoveTheBarInTenthsAndLeadToTheMenu)
{
    questoes(10);
    abre("TipoJogo_0");
    auto* barra = lesson().BarraProgresso->get<engine::Picture>();
    EXPECT_FLOAT_EQ(barra->fill_amount(), 0);
    for (int i = 0; i < 10; ++i) {
        termina(i, true);
        // Compared after every question, so a bar that jumps at the end or lags one question
        // behind is noticed.
        EXPECT_FLOAT_EQ(barra->fill_amount(), static_cast<float>(i + 1) / 10) << i;
    }
    lesson().FimGame();
    // With no wrong question there is nothing to review, so the same call that opens the review
    // panel elsewhere goes to the menu here.
    lesson().HabilitaReview();
    avanca(1.1);
    EXPECT_EQ(engine->screens().active(), "MenuPrincipal");
}

TEST_F(LessonScreenTest, WithoutQuestionsTheBarStaysEmpty)
{
    questoes(0);
    abre("TipoJogo_0");
    // 0 of 0 would give a fill that is not a number if the total were used as a divisor unchecked.
    // The bar is expected at 0.
    lesson().BarraRodada(0);
    EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "0/0");
    EXPECT_FLOAT_EQ(lesson().BarraProgresso->get<engine::Picture>()->fill_amount(), 0);
}

// ---------------------------------------------------------------- judging
TEST_F(LessonScreenTest, SecondChanceCountsTheQuestionRight)
{
    questoes(2);
    abre("TipoJogo_0");
    // Keeps what the callback is told each time: false while the question still has a try left,
    // true once it is over.
    std::vector<bool> respostas;
    lesson().Julga(0, "", false, [&](bool fim) { respostas.push_back(fim); });
    EXPECT_TRUE(mostrado(lesson().ListaBoxAcertoErro[1]));
    EXPECT_FALSE(mostrado(lesson().ListaBoxAcertoErro[0]));
    EXPECT_EQ(lesson().contErroRodada(), 1);
    // Lets the feedback of the first miss run out before the second answer.
    avanca(2);
    lesson().Julga(0, "", true, [&](bool fim) { respostas.push_back(fim); });
    EXPECT_TRUE(mostrado(lesson().ListaBoxAcertoErro[0]));
    EXPECT_EQ(respostas, (std::vector<bool> { false, true }));
    // The first miss leaves no trace in the totals: the question counts as right, the miss counter
    // returns to 0 and nothing is put on the review list.
    EXPECT_EQ(Lesson::Acerto, 1);
    EXPECT_EQ(Lesson::Erro, 0);
    EXPECT_EQ(lesson().contErroRodada(), 0);
    EXPECT_TRUE(lesson().ListaReview().empty());
    EXPECT_EQ(audio.tocados, (std::vector<std::string> { "Sounds/erro.mp3", "Sounds/acerto.mp3" }));
    // The redo test below expects the same status, 2, once its question has turned right.
    EXPECT_EQ(ControleLesson::StrSaveScore.ListaLivros.at(0).ListaRodada.at(0).ListaQuestion.at(0).StatusRodada, 2);
}

TEST_F(LessonScreenTest, ReviewEntriesTakeTheCaptionOrTheQuestionNumber)
{
    struct Caso {
        const char* titulo;
        int rodada;
        const char* linha;
    };
    // An empty caption and a single "-" both mean that there is none, and the entry is then named
    // after the round counted from 1, so round 3 gives "Question 4". Two spaces are a caption like
    // any other and are kept.
    const Caso casos[] = {
        { "", 3, "Question 4" },
        { "-", 0, "Question 1" },
        { "She ___ breakfast.", 2, "She ___ breakfast." },
        { "  ", 1, "  " },
    };
    questoes(5);
    abre("TipoJogo_0");
    for (const Caso& c : casos) {
        // Set for every case because termina moves the round on, and the fallback name is taken
        // from it.
        Lesson::Rodada = c.rodada;
        termina(c.rodada, false, c.titulo);
    }
    ASSERT_EQ(lesson().ListaReview().size(), std::size(casos));
    // Entries keep the order in which the questions were lost, here 3, 0, 2, 1, and are not sorted
    // by id.
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(lesson().ListaReview()[i].Titulo, casos[i].linha);
        EXPECT_EQ(lesson().ListaReview()[i].Id, casos[i].rodada);
        EXPECT_FALSE(lesson().ListaReview()[i].Remover);
    }
    lesson().FimGame();
    lesson().HabilitaReview();
    EXPECT_TRUE(painel(3).shown());
    EXPECT_FALSE(painel(2).shown());
    // The review panel gets one row for each entry, in the same order as the list.
    engine::Node* linhas = lesson().ListaGOReview[1].get();
    ASSERT_EQ(linhas->child_count(), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(linhas->child(i)->get_in_children<engine::Text>()->text(), casos[i].linha);
}

TEST_F(LessonScreenTest, GateClosesWhileJudgingAndBlocksTheScreenButtons)
{
    questoes(2);
    abre("TipoJogo_0");
    // Opened first, so that the closed state below can only come from Julga.
    ControleLesson::PodeClicar.abre();
    lesson().Julga(0, "", true, [](bool) {});
    EXPECT_FALSE(ControleLesson::PodeClicar);
    // Both requests arrive while the gate is closed and must be dropped, not postponed. The wait
    // that follows is long enough for a delayed screen change to show itself.
    lesson().HabilitaCenaScore();
    lesson().ChamaCena("MenuPrincipal");
    avanca(1.5);
    EXPECT_FALSE(engine->screens().is_open("Score"));
    EXPECT_EQ(engine->screens().active(), "Lesson");
    // Judging leaves opening the gate to the activity.
    avanca(2);
    EXPECT_FALSE(ControleLesson::PodeClicar);
}

// An older question's wait that ends after a newer one took the gate leaves
// the gate as the newer one set it: still settling, or judging an answer.
TEST_F(LessonScreenTest, AStaleWaitDoesNotReopenTheGateOfANewerQuestion)
{
    questoes(2);
    abre("TipoJogo_0");
    auto& porta = ControleLesson::PodeClicar;

    porta.fecha();   // a first wrong answer: answers again after 2 s
    // Timeline: this wait ends at 2.0 s, the one started at 1.0 s ends at 2.5 s. The gate is read
    // at 2.2 s, between the two ends, and at 2.7 s, after both.
    engine->start(lesson().node(), app::TempoClick(2.0));
    avanca(1.0);
    engine->start(lesson().node(), app::TempoDesativa(engine::NodeRef(), {}, 1.5));   // the next question settles
    avanca(1.2);
    EXPECT_FALSE(porta) << "the older wait ended inside the newer settle";
    avanca(0.5);
    EXPECT_TRUE(porta);

    // Second case, where the gate has been opened and closed again when the old wait ends. It is
    // closed just as the wait left it, so looking at its state is not enough: the wait has to
    // notice that somebody else has used the gate since.
    porta.fecha();
    engine->start(lesson().node(), app::TempoClick(2.0));
    avanca(1.0);
    porta.abre();    // the next question is up...
    porta.fecha();   // ...and its answer is being judged
    avanca(1.2);
    EXPECT_FALSE(porta);
}

TEST_F(LessonScreenTest, FeedbackHidesAtExactlyTwoSeconds)
{
    questoes(2);
    abre("TipoJogo_0");
    for (bool certo : { true, false }) {
        // Box 0 is the feedback for a right answer, box 1 the one for a wrong answer.
        size_t box = certo ? 0 : 1;
        lesson().Julga(certo ? 0 : 1, "", certo, [](bool) {});
        // 1/64 has an exact binary form, so 1.984375 + 0.015625 gives 2 without rounding. Steps of
        // 1/60 would add up to slightly more or less and could not test the exact moment.
        engine->step(2.0 - 1.0 / 64);
        EXPECT_TRUE(mostrado(lesson().ListaBoxAcertoErro[box]));
        engine->step(1.0 / 64);
        EXPECT_FALSE(mostrado(lesson().ListaBoxAcertoErro[box]));
    }
}

// An answer judged while an older feedback still shows: the older wait ends
// first and must leave the newer feedback its full two seconds.
TEST_F(LessonScreenTest, AnOlderFeedbacksWaitLeavesTheNewerShown)
{
    questoes(2);
    abre("TipoJogo_0");
    ASSERT_EQ(lesson().ListaBoxAcertoErro.size(), 2u);
    // Timeline: the first wait ends at 2.0 s, the second answer comes at 1.0 s and keeps its
    // feedback until 3.0 s. The checks fall at 2.1, 2.9 and 3.1 s.
    lesson().Julga(0, "", false, [](bool) {});
    avanca(1.0);
    lesson().Julga(1, "", true, [](bool) {});
    avanca(1.1);
    EXPECT_TRUE(feedback(0)) << "the first answer's wait hid the second answer's feedback";
    avanca(0.8);
    EXPECT_TRUE(feedback(0));
    avanca(0.2);
    EXPECT_FALSE(feedback(0));
    // The older box must not come back when the newer one goes.
    EXPECT_FALSE(feedback(1));
}

TEST_F(LessonScreenTest, TheLastWrongTryInvitesNoOther)
{
    questoes(2);
    abre("TipoJogo_0");
    ASSERT_TRUE(lesson().FeedbackFimTentativas);
    // True in the state that invites another try: the try-again caption is shown and the
    // end-of-tries feedback is not. Both sit in the feedback for a wrong answer, so they have to
    // be switched against each other.
    auto convida = [&] { return mostrado(lesson().CampoErro) && !mostrado(lesson().FeedbackFimTentativas); };
    lesson().Julga(0, "", false, [](bool) {});
    EXPECT_TRUE(convida()) << "first wrong answer: a second try follows";
    avanca(2);
    lesson().Julga(0, "", false, [](bool) {});
    EXPECT_TRUE(feedback(1));
    EXPECT_FALSE(mostrado(lesson().CampoErro)) << "no try-again after the last try";
    // The caption is hidden, not rewritten, so the next question can show it again with its text
    // intact.
    EXPECT_TRUE(mostrado(lesson().FeedbackFimTentativas));
    EXPECT_EQ(texto(lesson().CampoErro), "Try Again!") << "the caption itself stays";
    avanca(2);
    // A different question is judged, so the state left by the last try of the previous one has to
    // be undone.
    lesson().Julga(1, "", false, [](bool) {});
    EXPECT_TRUE(convida()) << "the next question has its second chance again";
}

// The answers, questions and pictures of every type sit in the activity
// holder; the feedback covers only the header, at any window shape.
TEST_F(LessonScreenTest, FeedbackStaysInTheHeaderBandAtEverySize)
{
    questoes(1);
    abre("TipoJogo_0");
    engine::Node* cabecalho = lesson().node()->find_child("Cabecalho");
    ASSERT_NE(cabecalho, nullptr);
    engine::Node& suporte = painel(5);
    // Covers the design size, half of it, a tall phone, a landscape window and a tablet shape,
    // because the scaling differs with the proportions.
    for (engine::Vec2 tela : { engine::Vec2 { 720, 1280 }, engine::Vec2 { 360, 640 }, engine::Vec2 { 1080, 2400 },
             engine::Vec2 { 1280, 720 }, engine::Vec2 { 768, 1024 } }) {
        engine->set_viewport(tela);
        // No frame runs here, so the layout is requested by hand. Otherwise the rectangles would
        // still be those of the previous size.
        engine->layout();
        const engine::Rect c = cabecalho->world_rect();
        const engine::Rect a = suporte.world_rect();
        // Half a pixel is allowed in these comparisons for rounding in the scaled layout.
        EXPECT_LE(c.y + c.h, a.y + 0.5f) << tela.x << "x" << tela.y;
        // No answer is judged in this test: the boxes are measured as laid out, whether shown or
        // not.
        for (const auto& box : lesson().ListaBoxAcertoErro) {
            const engine::Rect b = box->world_rect();
            EXPECT_FALSE(b.overlaps(a)) << box->name() << " " << tela.x << "x" << tela.y;
            EXPECT_GE(b.y, c.y - 0.5f);
            EXPECT_LE(b.y + b.h, c.y + c.h + 0.5f);
            EXPECT_GE(b.w, c.w - 0.5f) << "a band as wide as the header";
        }
    }
}

// ---------------------------------------------------------------- redo
TEST_F(LessonScreenTest, RedoThatTurnsTheQuestionRightDropsItsEntry)
{
    questoes(2);
    abre("TipoJogo_0");
    int reinicios = 0;
    // Stands in for the activity that owns the restart. It has to live until the redo, as a
    // restart whose owner is gone is not fired.
    engine::Node dona("Atividade");
    engine::Event<> reinicio;
    reinicio.add([&] { ++reinicios; });
    Lesson::RegistraRecomecar(&dona, std::move(reinicio));
    termina(0, true);
    termina(1, false);
    lesson().FimGame();
    // One right of two gives 50, which leaves question 1 on the review list.
    EXPECT_EQ(lesson().Porcentagem(), 50);
    lesson().HabilitaReview();
    lesson().RefazerAtividade(true);
    // Gives the removed rows a frame to leave the tree before they are counted.
    quadro();
    EXPECT_EQ(lesson().ListaGOReview[1]->child_count(), 0u);
    EXPECT_TRUE(Lesson::Review);
    // The redo goes back to the round of the lost question, index 1, and the counter follows with
    // "1/2". The review rows are gone by now, but the entry itself stays on the list until the
    // result is known.
    EXPECT_EQ(Lesson::Rodada, 1);
    EXPECT_EQ(texto(lesson().CampoQuantidadeRodada), "1/2");
    EXPECT_TRUE(painel(0).shown());
    EXPECT_TRUE(painel(5).shown());
    EXPECT_FALSE(painel(3).shown());
    EXPECT_EQ(reinicios, 1);

    ASSERT_EQ(lesson().ListaReview().size(), 1u);
    // The test marks the entry itself, since no activity is running to do it. The mark only
    // announces the removal; the list is checked as empty after FimGame.
    lesson().ListaReview()[0].Remover = true;
    termina(1, true);
    // The question moves from wrong to right instead of being counted a second time: the totals go
    // from 1 and 1 to 2 and 0, and their sum stays at the number of questions.
    EXPECT_EQ(Lesson::Acerto, 2);
    EXPECT_EQ(Lesson::Erro, 0);
    lesson().FimGame();
    EXPECT_EQ(lesson().Porcentagem(), 100);
    EXPECT_TRUE(lesson().ListaReview().empty());
    EXPECT_TRUE(painel(1).shown());
    // The saved score has to follow the redo too, not just the totals on the screen.
    EXPECT_EQ(ControleLesson::StrSaveScore.ListaLivros.at(0).ListaRodada.at(0).ListaQuestion.at(1).StatusRodada, 2);
}

TEST_F(LessonScreenTest, RedoThatLeavesTheQuestionWrongKeepsOneEntry)
{
    questoes(3);
    abre("TipoJogo_0");
    engine::Node dona("Atividade");
    // An event without listeners is enough here. What matters is that a restart is registered, as
    // a redo without one leads back to the menu.
    Lesson::RegistraRecomecar(&dona, engine::Event<> {});
    termina(0, true);
    termina(1, false);
    termina(2, true);
    lesson().FimGame();
    lesson().HabilitaReview();
    lesson().RefazerAtividade(true);
    termina(1, false);
    // Still 1 and not 2: the question was already counted wrong in the first pass. In the same way
    // its old entry is kept or replaced, but not doubled.
    EXPECT_EQ(Lesson::Erro, 1);
    ASSERT_EQ(lesson().ListaReview().size(), 1u);
    lesson().FimGame();
    // 2 of 3 again, cut to 66, so a lost redo leaves the result as it was.
    EXPECT_EQ(lesson().Porcentagem(), 66);
    ASSERT_EQ(lesson().ListaReview().size(), 1u);
    EXPECT_EQ(lesson().ListaReview()[0].Id, 1);
}

TEST_F(LessonScreenTest, RestartOfAGoneActivityIsNotFired)
{
    questoes(1);
    abre("TipoJogo_0");
    // Declared outside the block because the listener refers to it and may outlive the owner node.
    int reinicios = 0;
    {
        // The owner is destroyed at the end of this block, before the redo. The registered event
        // must notice this and not call into an activity that no longer exists.
        engine::Node dona("Atividade");
        engine::Event<> reinicio;
        reinicio.add([&] { ++reinicios; });
        Lesson::RegistraRecomecar(&dona, std::move(reinicio));
    }
    termina(0, false);
    lesson().FimGame();
    lesson().RefazerAtividade(true);
    EXPECT_EQ(reinicios, 0);
}

TEST_F(LessonScreenTest, RedoOfAnActivityWithoutRestartGoesBackToTheMenu)
{
    questoes(1);
    abre("TipoJogo_0");
    termina(0, false);
    lesson().FimGame();
    lesson().HabilitaReview();
    lesson().RefazerAtividade(true);
    // Review mode must stay off, because no question is being played again.
    EXPECT_FALSE(Lesson::Review);
    avanca(1.1);
    EXPECT_EQ(engine->screens().active(), "MenuPrincipal");
}

TEST_F(LessonScreenTest, ReviewPanelLeadsBackToTheMenu)
{
    questoes(1);
    abre("TipoJogo_0");
    termina(0, false);
    lesson().FimGame();
    lesson().HabilitaReview();
    // False is the refusal: the same call that starts a redo with true takes the player to the
    // menu.
    lesson().RefazerAtividade(false);
    avanca(1.1);
    EXPECT_EQ(engine->screens().active(), "MenuPrincipal");
}

// ---------------------------------------------------------------- sounds
TEST_F(LessonScreenTest, TeachingSoundClosesTheGateForItsLength)
{
    questoes(1);
    abre("TipoJogo_0");
    // Made by hand because the length matters: it decides how long the gate stays closed.
    auto clip = std::make_shared<engine::AudioClip>();
    clip->length = 1.5;
    clip->name = "fala";
    ControleLesson::PodeClicar.abre();
    engine->start(lesson().node(), lesson().TocarSomDidatico(nullptr, clip));
    // Read before any frame has run, so the gate has to close as soon as the sound starts. A click
    // in the same frame would otherwise slip through.
    EXPECT_FALSE(ControleLesson::PodeClicar);
    EXPECT_TRUE(lesson().TocandoAudio());
    // A second press while it plays is ignored.
    engine->start(lesson().node(), lesson().TocarSomDidatico(nullptr, clip));
    EXPECT_EQ(audio.tocados, (std::vector<std::string> { "fala" }));
    // Reads the gate at about 1.45 and 1.55 s, on either side of the clip's 1.5 s.
    avanca(1.45);
    EXPECT_FALSE(ControleLesson::PodeClicar);
    avanca(0.1);
    EXPECT_TRUE(ControleLesson::PodeClicar);
    EXPECT_FALSE(lesson().TocandoAudio());

    // No clip (its download failed): nothing plays and the gate stays.
    ControleLesson::PodeClicar.fecha();
    // The gate was closed beforehand to show that a missing clip does not open it either. Whoever
    // closed it keeps control.
    engine->start(lesson().node(), lesson().TocarSomDidatico(nullptr, nullptr));
    engine->start(lesson().node(), lesson().TocarAudio(nullptr));
    EXPECT_FALSE(ControleLesson::PodeClicar);
    EXPECT_FALSE(lesson().TocandoAudio());
    EXPECT_EQ(audio.tocados.size(), 1u);
}

// ---------------------------------------------------------------- score screen on top
TEST_F(LessonScreenTest, ScoreScreenOpensOnTopAndGoesBack)
{
    questoes(2);
    abre("TipoJogo_0");
    lesson().RetirarCanvas();
    // HabilitaCenaScore does nothing while the gate is closed, so it has to be open for this step.
    ControleLesson::PodeClicar.abre();
    lesson().HabilitaCenaScore();
    ASSERT_TRUE(engine->screens().is_open("Score"));
    // The score screen lies over the lesson without replacing it. The lesson stays active and
    // keeps its state, and hides its six panels in the meantime.
    EXPECT_EQ(engine->screens().active(), "Lesson");
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(painel(i).shown()) << i;
    // Despite its name, the call closes just the score screen when a lesson is open below, and the
    // lesson shows its header and activity holder again.
    engine->screens().find_single<app::Score>()->VoltarMenu();
    quadro();
    EXPECT_FALSE(engine->screens().is_open("Score"));
    EXPECT_TRUE(painel(0).shown());
    EXPECT_TRUE(painel(5).shown());
}
