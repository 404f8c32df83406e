#include "app/activities/Game_Tipo3.h"

namespace app {

AULA_CONTROLLER(Game_Tipo3);

void Game_Tipo3::describe(engine::ControllerBuilder<Game_Tipo3>& b)
{
    b.field("BoxBotoes", &Game_Tipo3::BoxBotoes)
        .field("CampoPergunta", &Game_Tipo3::CampoPergunta)
        .field("BtnSom", &Game_Tipo3::BtnSom)
        .event("FuncaoRecomecar", &Game_Tipo3::FuncaoRecomecar);
    b.op("SelecionaResp", &Game_Tipo3::SelecionaResp)
        .op("Check", &Game_Tipo3::Check)
        .op("TocaSom", &Game_Tipo3::TocaSom)
        .op("Recomecar", &Game_Tipo3::Recomecar);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo3::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    portao.Liga(node(), BtnSom);
    // Nothing is answered while the media load: no question is up yet.
    ControleLesson::PodeClicar.fecha();
    lista = LeQuestoes<InfoGameTipo3>();
    temAudioPR = TemModoAudio("P/R");
    cursor.Preenche(static_cast<int>(lista.size()));
    start(tempoDownloadAudio());
}

engine::Task<> Game_Tipo3::tempoDownloadAudio()
{
    auto perguntas = BaixaGravacoesEm(lista, &InfoGameTipo3::Audio);
    // Offline: the popup is up and the activity stays in loading.
    if (!co_await perguntas)
        co_return;
    if (temAudioPR) {
        auto respostas = BaixaGravacoesEm(lista, &InfoGameTipo3::AudioResposta, "_R");
        if (!co_await respostas)
            co_return;
    }
    Pronto();
}

void Game_Tipo3::Pronto()
{
    cursor.lesson.Pronta();
    if (lista.empty()) {
        cursor.lesson.Termina();
        return;
    }
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo3::conteudoRodada()
{
    ControleLesson::PodeClicar.fecha();
    const InfoGameTipo3* q = cursor.Da(lista);
    if (!q) {
        cursor.lesson.Termina();
        return;
    }
    portao.Fecha();
    EscreveTexto(CampoPergunta, q->Pergunta);
    RotulaBotoes(BoxBotoes.get(), q->ListaResposta, Sobra::Esconde);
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
    const InfoGameTipo3* q = cursor.Da(lista);
    portao.Toca(q ? q->Audio : nullptr);
}

void Game_Tipo3::SelecionaResp(engine::Node* button)
{
    if (!ControleLesson::PodeClicar)
        return;
    respSelecionada = TextoDoBotao(button);
    Check();
}

void Game_Tipo3::Check()
{
    if (!ControleLesson::PodeClicar || !portao.Ouviu())
        return;
    const InfoGameTipo3* q = cursor.Da(lista);
    if (!q)
        return;
    ControleLesson::PodeClicar.fecha();
    int id = cursor.Atual();
    bool acertou = RespostaCerta(respSelecionada, q->ListaResposta);
    if (acertou) {
        EscreveTexto(CampoPergunta, q->RespostaCompleta);
        cursor.MarcaRemover();
    }
    // A first wrong answer reopens the same question, without listening again.
    cursor.lesson.Julga(id, "Question " + std::to_string(id + 1), acertou, Seguir(*this, cursor, k_esperaNovaTentativa, { [this] { conteudoRodada(); }, [this, acertou](int) {
        const InfoGameTipo3* anterior = temAudioPR && acertou ? cursor.AnteriorDa(lista) : nullptr;
        return anterior ? anterior->AudioResposta : nullptr; } }));
}

void Game_Tipo3::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
