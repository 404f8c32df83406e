/*
 * Judges a pressed label once two gates agree: PodeClicar, which admits one answer at a time, and
 * portao, which demands that the recording was started. MostraQuestao resets both and starts the
 * delayed recording through tempoSom. A press goes from SelecionaResp, which stores the label, to
 * Check, which judges it and passes the recording to play next.
 */
#include "app/activities/Game_Tipo3.h"

namespace app {

AULA_CONTROLLER(Game_Tipo3);

void Game_Tipo3::describe(engine::ControllerBuilder<Game_Tipo3>& b)
{
    DescreveQuestao(b);
    b.field("BoxBotoes", &Game_Tipo3::BoxBotoes)
        .field("CampoPergunta", &Game_Tipo3::CampoPergunta)
        .field("BtnSom", &Game_Tipo3::BtnSom);
    b.op("SelecionaResp", &Game_Tipo3::SelecionaResp)
        .op("Check", &Game_Tipo3::Check)
        .op("TocaSom", &Game_Tipo3::TocaSom);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo3::PreparaCampos() { portao.Liga(node(), BtnSom); }

void Game_Tipo3::PreencheLista()
{
    lista = LeQuestoes<InfoGameTipo3>();
    temAudioPR = TemModoAudio("P/R");
}

engine::Task<bool> Game_Tipo3::BaixaMidia()
{
    return BaixaPerguntasERespostas(lista, &InfoGameTipo3::Audio, &InfoGameTipo3::AudioResposta, temAudioPR);
}

// ---------------------------------------------------------------- a question
void Game_Tipo3::LimpaQuestao() { ControleLesson::PodeClicar.fecha(); }

void Game_Tipo3::MostraQuestao(const InfoGameTipo3& q)
{
    // Closed for each question shown, so listening to an earlier one does not count here.
    portao.Fecha();
    EscreveTexto(CampoPergunta, q.Pergunta);
    RotulaBotoes(BoxBotoes.get(), q.ListaResposta, Sobra::Esconde);
    // Buttons respond from now on, but Check still refuses an answer until portao.Ouviu() holds.
    ControleLesson::PodeClicar.abre();
    start(tempoSom());
}

engine::Task<> Game_Tipo3::tempoSom()
{
    co_await engine::wait_seconds(k_esperaSom);
    TocaSom();
}

void Game_Tipo3::TocaSom()
{
    // The question is looked up when the sound is due, not when the wait began, so it is the
    // current one that plays.
    const InfoGameTipo3* q = Atual();
    portao.Toca(q ? q->Audio : nullptr);
}

void Game_Tipo3::SelecionaResp(engine::Node* button)
{
    if (!ControleLesson::PodeClicar)
        return;
    // The label stays stored even if Check turns it down, so Check run later on its own judges the
    // last label taken.
    respSelecionada = TextoDoBotao(button);
    Check();
}

void Game_Tipo3::Check()
{
    if (!ControleLesson::PodeClicar || !portao.Ouviu())
        return;
    const InfoGameTipo3* q = Atual();
    if (!q)
        return;
    ControleLesson::PodeClicar.fecha();
    bool acertou = RespostaCerta(respSelecionada, q->ListaResposta);
    if (acertou) {
        EscreveTexto(CampoPergunta, q->RespostaCompleta);
        cursor.MarcaRemover();
    }
    // A first wrong answer reopens the same question, without listening again.
    JulgaAtual("Question " + std::to_string(cursor.Atual() + 1), acertou, k_esperaNovaTentativa, Proxima([this, acertou](int) {
        // Only a right answer with answer recordings looks up a record; otherwise, or when none is
        // found, the callback returns null.
        const InfoGameTipo3* anterior = temAudioPR && acertou ? cursor.AnteriorDa(lista) : nullptr;
        return anterior ? anterior->AudioResposta : nullptr;
    }));
}

}   // namespace app
