#include "app/activities/Game_Tipo7.h"

#include "app/server/RegistroAtividade.h"

namespace app {

AULA_CONTROLLER(Game_Tipo7);

void Game_Tipo7::describe(engine::ControllerBuilder<Game_Tipo7>& b)
{
    b.field("CampoSelect", &Game_Tipo7::CampoSelect)
        .field("BoxBotoes", &Game_Tipo7::BoxBotoes)
        .event("FuncaoRecomecar", &Game_Tipo7::FuncaoRecomecar);
    b.op("CliqueCheckBox", &Game_Tipo7::CliqueCheckBox)
        .op("SelecionaResp", &Game_Tipo7::SelecionaResp)
        .op("Check", &Game_Tipo7::Check)
        .op("Recomecar", &Game_Tipo7::Recomecar);
}

std::string Game_Tipo7::TituloDe(const std::string& campo, int posicao)
{
    if (campo == " " || campo == "  ")
        return "Question " + std::to_string(posicao);
    return campo;
}

void Game_Tipo7::on_start()
{
    escolha.Legenda = k_select;
    escolha.EsperaAposErro = 0;
    escolha.CampoSelect = CampoSelect;
    escolha.BoxBotoes = BoxBotoes;
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    AtividadePronta();
    conteudoRodada();
}

void Game_Tipo7::preencheLista()
{
    lista.clear();
    int contador = 0;
    for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
        RegistroAtividade r(texto);
        InfoGameTipo7 q;
        q.Pergunta = TituloDe(r[RegistroAtividade::Pergunta], contador);
        q.ListaResposta = r.ListaRespostas();
        q.RespostaCompleta = r[RegistroAtividade::Completa];
        lista.push_back(std::move(q));
        ++contador;
    }
}

void Game_Tipo7::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size())) {
        TerminaAtividade();
        return;
    }
    escolha.Mostra({}, lista[static_cast<size_t>(atual)].ListaResposta);
}

void Game_Tipo7::Check()
{
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size()))
        return;
    const InfoGameTipo7& q = lista[static_cast<size_t>(atual)];
    auto acertou = escolha.Check(q.ListaResposta, {});
    if (!acertou)
        return;
    if (*acertou)
        cursor.MarcaRemover();
    Julga(atual, q.Pergunta, *acertou, [this](bool terminou) { ProxRodada(terminou); });
}

void Game_Tipo7::ProxRodada(bool terminou)
{
    if (!terminou) {
        escolha.OutraTentativa(node());
        return;
    }
    bool fimGame = cursor.Avanca();
    engine::Engine::current().start(node(), PausaProxRodada(fimGame, nullptr, [this] { conteudoRodada(); }), this);
}

void Game_Tipo7::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

} // namespace app
