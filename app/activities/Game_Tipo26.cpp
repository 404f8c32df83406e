#include "app/activities/Game_Tipo26.h"

#include "app/server/RegistroAtividade.h"

namespace app {

AULA_CONTROLLER(Game_Tipo26);

void Game_Tipo26::describe(engine::ControllerBuilder<Game_Tipo26>& b)
{
    b.field("CampoPergunta", &Game_Tipo26::CampoPergunta)
        .field("CampoSelect", &Game_Tipo26::CampoSelect)
        .field("BoxBotoes", &Game_Tipo26::BoxBotoes)
        .event("FuncaoRecomecar", &Game_Tipo26::FuncaoRecomecar);
    b.op("CliqueCheckBox", &Game_Tipo26::CliqueCheckBox)
        .op("SelecionaResp", &Game_Tipo26::SelecionaResp)
        .op("Check", &Game_Tipo26::Check)
        .op("Recomecar", &Game_Tipo26::Recomecar);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo26::on_start()
{
    escolha.Legenda = k_select;
    escolha.CampoPergunta = CampoPergunta;
    escolha.CampoSelect = CampoSelect;
    escolha.BoxBotoes = BoxBotoes;
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    if (temAudio)
        engine::Engine::current().start(node(), tempoDownloadAudio(), this);
    else
        Pronto();
}

void Game_Tipo26::preencheLista()
{
    lista.clear();
    temAudio = false;
    for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
        RegistroAtividade r(texto);
        InfoGameTipo26 q;
        q.Pergunta = r[RegistroAtividade::Pergunta];
        q.ListaResposta = r.ListaRespostas();
        q.RespostaCompleta = r[RegistroAtividade::Completa];
        if (r[RegistroAtividade::Audio] == "R")
            temAudio = true;
        lista.push_back(std::move(q));
    }
}

engine::Task<> Game_Tipo26::tempoDownloadAudio()
{
    auto cadeia = BaixaGravacoes(static_cast<int>(lista.size()), "",
        [this](int i, std::shared_ptr<engine::AudioClip> clip) { lista[static_cast<size_t>(i)].Audio = std::move(clip); });
    bool completa = co_await cadeia;
    // Offline: the popup is up and the activity stays in loading.
    if (completa)
        Pronto();
}

void Game_Tipo26::Pronto()
{
    AtividadePronta();
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo26::conteudoRodada()
{
    int atual = cursor.Atual();
    // No questions (or none left): the end rather than an empty panel.
    if (atual < 0 || atual >= static_cast<int>(lista.size())) {
        TerminaAtividade();
        return;
    }
    const InfoGameTipo26& q = lista[static_cast<size_t>(atual)];
    escolha.Mostra(q.Pergunta, q.ListaResposta);
}

void Game_Tipo26::Check()
{
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size()))
        return;
    const InfoGameTipo26& q = lista[static_cast<size_t>(atual)];
    auto acertou = escolha.Check(q.ListaResposta, q.RespostaCompleta);
    if (!acertou)
        return;
    if (*acertou)
        cursor.MarcaRemover();
    bool certo = *acertou;
    Julga(atual, q.Pergunta, certo, [this, certo](bool terminou) { ProxRodada(terminou, certo); });
}

void Game_Tipo26::ProxRodada(bool terminou, bool acertou)
{
    if (!terminou) {
        escolha.OutraTentativa(node());
        return;
    }
    bool fimGame = cursor.Avanca();
    std::shared_ptr<engine::AudioClip> gravacao;
    int anterior = cursor.Anterior();
    if (temAudio && acertou && anterior >= 0 && anterior < static_cast<int>(lista.size()))
        gravacao = lista[static_cast<size_t>(anterior)].Audio;
    engine::Engine::current().start(node(), PausaProxRodada(fimGame, gravacao, [this] { conteudoRodada(); }), this);
}

void Game_Tipo26::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

} // namespace app
