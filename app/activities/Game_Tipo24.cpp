/*
 * Holds the questions back behind a countdown, then judges each press against the current record.
 * PreencheLista must have set tempoCronoInicial before IniciaQuestoes hands it to the counter, and
 * the callback hooked in PreparaCampos is the way from there to the first question. After that the
 * input gate paces the work: MostraQuestao closes it for the recording and TestarAcerto closes it
 * again for the judging.
 */
#include "app/activities/Game_Tipo24.h"

#include "app/activities/Contagem.h"
#include "app/activities/GradeFiguras.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo24);

void Game_Tipo24::describe(engine::ControllerBuilder<Game_Tipo24>& b)
{
    DescreveQuestao(b);
    b.field("BoxBotoes", &Game_Tipo24::BoxBotoes)
        .field("BoxCrono", &Game_Tipo24::BoxCrono)
        .field("CampoPergunta", &Game_Tipo24::CampoPergunta)
        .field("CampoCrono", &Game_Tipo24::CampoCrono);
    b.op("TestarAcerto", &Game_Tipo24::TestarAcerto);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo24::PreparaCampos()
{
    // With no counter on CampoCrono nothing is hooked here; IniciaQuestoes then calls fimContagem
    // itself, so the questions still start.
    if (auto* c = Contagem::De(CampoCrono.get()))
        c->AoZerar = [this] { fimContagem(); };
}

void Game_Tipo24::PreencheLista()
{
    lista = LeQuestoes<InfoGameTipo24>();
    // This loop only logs, giving each text alone to TempoCronometro; the start value comes from
    // the call below, which takes the whole list.
    for (const auto& texto : ControleLesson::ListaConteudoAtividade)
        ControleInfos::Debug("tempo: " + std::to_string(TempoCronometro({ texto })));
    tempoCronoInicial = TempoCronometro(ControleLesson::ListaConteudoAtividade);
}

// ---------------------------------------------------------------- countdown
void Game_Tipo24::IniciaQuestoes()
{
    // The panel as it opens: the countdown alone, no answer taken.
    if (BoxCrono)
        BoxCrono->set_shown(true);
    if (BoxBotoes)
        BoxBotoes->set_shown(false);
    // Shown again by MostraQuestao, not by fimContagem, so the field returns with its new text
    // already written.
    if (CampoPergunta)
        CampoPergunta->set_shown(false);
    ControleLesson::PodeClicar.fecha();
    // The start value, then a second each; 0 shows 00 for a second.
    if (auto* c = Contagem::De(CampoCrono.get()))
        c->Inicia(tempoCronoInicial);
    else
        fimContagem();
}

void Game_Tipo24::fimContagem()
{
    if (BoxCrono)
        BoxCrono->set_shown(false);
    if (BoxBotoes)
        BoxBotoes->set_shown(true);
    MostraAtual();
}

// ---------------------------------------------------------------- a question
void Game_Tipo24::MostraQuestao(const InfoGameTipo24& q)
{
    // Closed while the recording plays, the first question's included.
    ControleLesson::PodeClicar.fecha();
    EscreveTexto(CampoPergunta.get(), q.Pergunta);
    if (CampoPergunta)
        CampoPergunta->set_shown(true);
    start(TocaEAbre(cursor.lesson, q.Audio, k_assenta));
}

void Game_Tipo24::TestarAcerto(engine::Node* btn)
{
    const InfoGameTipo24* q = Atual();
    if (!ControleLesson::PodeClicar || !btn || !q)
        return;
    // Closed before the judging, so a second press stops at the check above.
    ControleLesson::PodeClicar.fecha();
    bool acertou = RespostaCerta(TextoDoBotao(btn), q->ListaResposta);
    if (acertou)
        cursor.MarcaRemover();
    JulgaAtual(q->Pergunta, acertou, k_esperaNovaTentativa, Proxima({}, k_pausa));
}

}   // namespace app
