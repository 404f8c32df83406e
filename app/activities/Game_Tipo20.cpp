/*
 * Shows a picture for a limited time, then swaps it for answer buttons and judges the one pressed.
 * Control passes from MostraQuestao to the countdown, then to fimPreview and tempoDesativa, which
 * finally lets answers in. PodeClicar stays closed along that whole path, and TestarAcerto closes
 * it again before judging.
 */
#include "app/activities/Game_Tipo20.h"

#include "app/activities/Contagem.h"
#include "app/activities/GradeFiguras.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo20);

void Game_Tipo20::describe(engine::ControllerBuilder<Game_Tipo20>& b)
{
    DescreveQuestao(b);
    b.field("ImagemRodada", &Game_Tipo20::ImagemRodada)
        .field("CampoCrono", &Game_Tipo20::CampoCrono)
        .field("BoxBotoes", &Game_Tipo20::BoxBotoes);
    b.op("TestarAcerto", &Game_Tipo20::TestarAcerto);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo20::PreparaCampos()
{
    // Set once for the whole activity; each question only restarts the countdown. Without a
    // countdown component MostraQuestao calls fimPreview itself, so the buttons still come.
    if (auto* c = Contagem::De(CampoCrono.get()))
        c->AoZerar = [this] { fimPreview(); };
}

void Game_Tipo20::PreencheLista()
{
    lista = LeQuestoes<InfoGameTipo20>();
    temAudio = TemModoAudio("R");
    // One start value, read from the whole content list, serves every question.
    tempoCronoInicial = TempoCronometro(ControleLesson::ListaConteudoAtividade);
}

engine::Task<bool> Game_Tipo20::BaixaMidia()
{
    auto audios = BaixaGravacoesEm(lista, &InfoGameTipo20::Audio);
    if (!co_await audios)
        co_return false;
    auto imagens = BaixaImagensEm(lista, &InfoGameTipo20::Imagem, Midia::Jpeg);
    co_return co_await imagens;
}

// ---------------------------------------------------------------- a question
void Game_Tipo20::MostraQuestao(const InfoGameTipo20& q)
{
    // Nothing is taken while the picture shows.
    ControleLesson::PodeClicar.fecha();
    // Hidden before the captions change, so the answers are not seen during the preview.
    if (BoxBotoes)
        BoxBotoes->set_shown(false);
    // Buttons beyond the record's answers are hidden rather than left with
    // an earlier question's answers.
    RotulaBotoes(BoxBotoes.get(), q.ListaResposta, Sobra::Esconde);
    MostraFigura(ImagemRodada.get(), q.Imagem);
    if (ImagemRodada)
        ImagemRodada->set_shown(true);
    if (CampoCrono)
        CampoCrono->set_shown(true);
    // N, N-1 ... 1, a second each (a start of 0 shows 00 for a second).
    if (auto* c = Contagem::De(CampoCrono.get()))
        c->Inicia(tempoCronoInicial);
    else
        fimPreview();
}

void Game_Tipo20::fimPreview()
{
    if (ImagemRodada)
        ImagemRodada->set_shown(false);
    if (CampoCrono)
        CampoCrono->set_shown(false);
    start(tempoDesativa());
}

engine::Task<> Game_Tipo20::tempoDesativa()
{
    // The generation is read before the wait and handed to abreSe after it, which ties the opening
    // to the gate as this preview left it.
    auto vez = ControleLesson::PodeClicar.geracao();
    co_await engine::wait_seconds(k_assenta);
    if (BoxBotoes)
        BoxBotoes->set_shown(true);
    ControleLesson::PodeClicar.abreSe(vez);
}

void Game_Tipo20::TestarAcerto(engine::Node* btn)
{
    const InfoGameTipo20* q = Atual();
    if (!ControleLesson::PodeClicar || !btn || !q)
        return;
    ControleLesson::PodeClicar.fecha();
    bool acertou = RespostaCerta(TextoDoBotao(btn), q->ListaResposta);
    if (acertou) {
        if (ImagemRodada)
            ImagemRodada->set_shown(true);
        cursor.MarcaRemover();
    }
    // Picks the clip to play before the next question: the answered record's recording after a
    // right answer in an audio activity, otherwise none.
    auto segue = Seguir(*this, cursor, k_esperaNovaTentativa, Proxima([this, acertou](int) {
        const InfoGameTipo20* anterior = temAudio && acertou ? cursor.AnteriorDa(lista) : nullptr;
        return anterior ? anterior->Audio : nullptr;
    }));
    // Julga is called directly, not through JulgaAtual, so the buttons can be hidden before segue
    // moves on. When terminou is false they stay up for another try. The captures are copies
    // because these locals end with the method.
    cursor.lesson.Julga(cursor.Atual(), q->Pergunta, acertou, [this, segue](bool terminou) {
        // The buttons go with the question.
        if (terminou && BoxBotoes)
            BoxBotoes->set_shown(false);
        segue(terminou);
    });
}

}   // namespace app
