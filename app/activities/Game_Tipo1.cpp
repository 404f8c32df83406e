#include "app/activities/Game_Tipo1.h"

#include "app/server/ControleInfos.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo1);

void Game_Tipo1::describe(engine::ControllerBuilder<Game_Tipo1>& b)
{
    b.field("CampoPergunta", &Game_Tipo1::CampoPergunta)
        .field("CampoSelect", &Game_Tipo1::CampoSelect)
        .field("BoxBotoes", &Game_Tipo1::BoxBotoes)
        .event("FuncaoRecomecar", &Game_Tipo1::FuncaoRecomecar);
    b.op("CliqueCheckBox", &Game_Tipo1::CliqueCheckBox)
        .op("SelecionaResp", &Game_Tipo1::SelecionaResp)
        .op("Check", &Game_Tipo1::Check)
        .op("Recomecar", &Game_Tipo1::Recomecar);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo1::on_start()
{
    escolha.Legenda = k_select;
    escolha.CampoPergunta = CampoPergunta;
    escolha.CampoSelect = CampoSelect;
    escolha.BoxBotoes = BoxBotoes;
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    if (temAudio)
        engine::Engine::current().start(node(), tempoDownloadAudio());
    else
        Pronto();
}

void Game_Tipo1::preencheLista()
{
    lista.clear();
    temAudio = false;
    for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
        RegistroAtividade r(texto);
        InfoGameTipo1 q;
        q.Pergunta = r[RegistroAtividade::Pergunta];
        q.ListaResposta = r.ListaRespostas();
        q.RespostaCompleta = r[RegistroAtividade::Completa];
        if (r[RegistroAtividade::Audio] == "R")
            temAudio = true;
        lista.push_back(std::move(q));
    }
}

engine::Task<> Game_Tipo1::tempoDownloadAudio()
{
    auto cadeia = CadeiaDownload(static_cast<int>(lista.size()), [this](int i) { return BaixaGravacao(i); });
    bool completa = co_await cadeia;
    // Offline: the popup is up and the activity stays in loading.
    if (completa)
        Pronto();
}

engine::Task<> Game_Tipo1::BaixaGravacao(int i)
{
    contadorDownload = i;
    auto download = ControleLesson::DownloadAudio(NomeMidia(i + 1), [this, i](std::shared_ptr<engine::AudioClip> clip) {
        if (!clip)
            return;
        ControleInfos::Debug("ADD AUDIO: " + std::to_string(i));
        lista[static_cast<size_t>(i)].Audio = std::move(clip);
    });
    co_await download;
}

void Game_Tipo1::Pronto()
{
    contadorDownload = 0;
    AtividadePronta();
    // No questions: straight to the end panel rather than an empty panel.
    if (lista.empty()) {
        if (Lesson* l = Lesson::Atual())
            l->FimGame();
        return;
    }
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo1::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size())) {
        if (Lesson* l = Lesson::Atual())
            l->FimGame();
        return;
    }
    const InfoGameTipo1& q = lista[static_cast<size_t>(atual)];
    escolha.Mostra(q.Pergunta, q.ListaResposta);
}

void Game_Tipo1::Check()
{
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size()))
        return;
    const InfoGameTipo1& q = lista[static_cast<size_t>(atual)];
    auto resultado = escolha.Check(q.ListaResposta, q.RespostaCompleta);
    if (!resultado)
        return;
    bool acertou = *resultado;
    if (acertou)
        cursor.MarcaRemover();
    Julga(atual, q.Pergunta, acertou, [this, acertou](bool terminou) { ProxRodada(terminou, acertou); });
}

void Game_Tipo1::ProxRodada(bool terminou, bool acertou)
{
    auto& e = engine::Engine::current();
    if (!terminou) {
        escolha.OutraTentativa(node());
        return;
    }
    bool fimGame = cursor.Avanca();
    std::shared_ptr<engine::AudioClip> gravacao;
    if (temAudio && acertou) {
        int anterior = cursor.Anterior();
        if (anterior >= 0 && anterior < static_cast<int>(lista.size()))
            gravacao = lista[static_cast<size_t>(anterior)].Audio;
    }
    e.start(node(), PausaProxRodada(fimGame, gravacao, [this] { conteudoRodada(); }));
}

void Game_Tipo1::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

} // namespace app
