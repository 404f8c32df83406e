/*
 * Runs a multiple-choice question under a countdown. A button press and the countdown's AoZerar
 * both end in TestarAcerto, which stops the clock, judges and passes the outcome to ProxRodada.
 * LimpaQuestao must run before MostraQuestao, as it puts the clock back to its full time and
 * empties the button box. zerouTempo carries the time-out from AoZerar to ProxRodada.
 */
#include "app/activities/Game_Tipo12.h"

#include "app/activities/BotoesQuestao.h"
#include "app/server/ControleInfos.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo12);

void Game_Tipo12::describe(engine::ControllerBuilder<Game_Tipo12>& b)
{
    DescreveQuestao(b);
    b.field("CampoPergunta", &Game_Tipo12::CampoPergunta)
        .field("BoxBotoes", &Game_Tipo12::BoxBotoes)
        .field("BtnResp", &Game_Tipo12::BtnResp)
        .field("CampoCrono", &Game_Tipo12::CampoCrono);
    b.op("TestarAcerto", &Game_Tipo12::TestarAcerto);
}

void Game_Tipo12::PreparaCampos()
{
    crono = Contagem::De(CampoCrono.get());
    if (crono)
        crono->AoZerar = [this] {
            // Set before the call, because the judging that starts there leads to ProxRodada,
            // which reads it.
            zerouTempo = true;
            TestarAcerto(nullptr);
        };
}

void Game_Tipo12::PreencheLista()
{
    // The base still fills `lista`; the override only adds a debug line per record.
    AtividadeQuestao::PreencheLista();
    for (const auto& texto : ControleLesson::ListaConteudoAtividade)
        ControleInfos::Debug("RESP>> " + RegistroAtividade(texto)[RegistroAtividade::IdLivro]);
}

void Game_Tipo12::LimpaQuestao()
{
    zerouTempo = false;
    if (crono) {
        crono->Para();
        crono->Define(k_tempoCrono);
        crono->Mostra();
    }
    LimpaFilhos(BoxBotoes.get());
}

void Game_Tipo12::MostraQuestao(const InfoGameTipo12& q)
{
    EscreveTexto(CampoPergunta, q.Pergunta);
    CriaBotoesResposta(BtnResp.get(), BoxBotoes.get(), q.ListaResposta);
    // The countdown does not run yet: it starts when TempoDesativa calls back.
    start(TempoDesativa(BoxBotoes, [this] {
        if (crono)
            crono->Continua();
    }));
}

void Game_Tipo12::TestarAcerto(engine::Node* btn)
{
    if (!ControleLesson::PodeClicar)
        return;
    const InfoGameTipo12* q = Atual();
    if (!q)
        return;
    ControleLesson::PodeClicar.fecha();
    // Only this activity's own timers stop: the lesson's uploads and
    // connectivity checks run on the lesson's node and go on.
    if (crono)
        crono->Para();
    stop_tasks();
    // A time-out passes no button; the && then skips the text lookup and the answer counts as
    // wrong.
    bool acertou = btn && RespostaCerta(TextoDoBotao(btn), q->ListaResposta);
    if (acertou) {
        EscreveTexto(CampoPergunta, q->RespostaCompleta);
        cursor.MarcaRemover();
    }
    cursor.lesson.Julga(cursor.Atual(), q->Pergunta, acertou, [this](bool terminou) { ProxRodada(terminou); });
}

void Game_Tipo12::ProxRodada(bool terminou)
{
    if (!terminou) {
        // A wrong press with 9 seconds left goes on from 9. After a time-out the value is 0, so it
        // is set to 15 before the clock continues.
        if (zerouTempo && crono) {
            // The display keeps "00" until the next tick shows 14.
            crono->Define(k_tempoCrono);
            zerouTempo = false;
        }
        if (crono)
            crono->Continua();
    }
    SegueQuestao(*this, cursor, terminou, 0, Proxima());
}

}   // namespace app
