#include "app/activities/Game_Tipo12.h"

#include "app/activities/BotoesQuestao.h"
#include "app/lesson/Randomizar.h"
#include "app/server/ControleInfos.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo12);

void Game_Tipo12::describe(engine::ControllerBuilder<Game_Tipo12>& b)
{
    b.field("CampoPergunta", &Game_Tipo12::CampoPergunta)
        .field("BoxBotoes", &Game_Tipo12::BoxBotoes)
        .field("BtnResp", &Game_Tipo12::BtnResp)
        .field("CampoCrono", &Game_Tipo12::CampoCrono)
        .event("FuncaoRecomecar", &Game_Tipo12::FuncaoRecomecar);
    b.op("TestarAcerto", &Game_Tipo12::TestarAcerto).op("Recomecar", &Game_Tipo12::Recomecar);
}

namespace {
void escreve(const engine::NodeRef& n, const std::string& texto)
{
    if (auto* t = n ? n->get<engine::Text>() : nullptr)
        t->set_text(texto);
}
}

void Game_Tipo12::on_start()
{
    crono = Contagem::De(CampoCrono.get());
    if (crono)
        crono->AoZerar = [this] {
            zerouTempo = true;
            TestarAcerto(nullptr);
        };
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    AtividadePronta();
    conteudoRodada();
}

void Game_Tipo12::preencheLista()
{
    lista.clear();
    for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
        RegistroAtividade r(texto);
        InfoGameTipo12 q;
        q.Pergunta = r[RegistroAtividade::Pergunta];
        q.ListaResposta = r.ListaRespostas();
        q.RespostaCompleta = r[RegistroAtividade::Completa];
        ControleInfos::Debug("RESP>> " + r[RegistroAtividade::IdLivro]);
        lista.push_back(std::move(q));
    }
}

void Game_Tipo12::conteudoRodada()
{
    zerouTempo = false;
    if (crono) {
        crono->Para();
        crono->Define(k_tempoCrono);
        crono->Mostra();
    }
    LimpaFilhos(BoxBotoes.get());
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size())) {
        TerminaAtividade();
        return;
    }
    const InfoGameTipo12& q = lista[static_cast<size_t>(atual)];
    std::vector<int32_t> ordem;
    for (int32_t i = 0; i < static_cast<int32_t>(q.ListaResposta.size()); ++i)
        ordem.push_back(i);
    Randomizar::randomizaNumeroList(ordem);
    escreve(CampoPergunta, q.Pergunta);
    int n = 0;
    for (int32_t k : ordem) {
        engine::Node* copia = CopiaModelo(BtnResp.get(), BoxBotoes.get());
        if (!copia)
            break;
        copia->set_name("BtnResp_" + std::to_string(n++));
        if (auto* t = copia->get_in_children<engine::Text>())
            t->set_text(q.ListaResposta[static_cast<size_t>(k)]);
    }
    engine::Engine::current().start(node(), Assenta(BoxBotoes, [this] {
        if (crono)
            crono->Continua();
    }), this);
}

void Game_Tipo12::TestarAcerto(engine::Node* btn)
{
    if (!ControleLesson::PodeClicar)
        return;
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size()))
        return;
    ControleLesson::PodeClicar = false;
    // Only this activity's own timers stop: the lesson's uploads and
    // connectivity checks run on the lesson's node and go on.
    if (crono)
        crono->Para();
    engine::Engine::current().tasks().stop(node(), this);
    const InfoGameTipo12& q = lista[static_cast<size_t>(atual)];
    bool acertou = btn && !q.ListaResposta.empty() && TextoDoBotao(btn) == q.ListaResposta.front();
    if (acertou) {
        escreve(CampoPergunta, q.RespostaCompleta);
        cursor.MarcaRemover();
    }
    Julga(atual, q.Pergunta, acertou, [this](bool terminou) { ProxRodada(terminou); });
}

void Game_Tipo12::ProxRodada(bool terminou)
{
    if (!terminou) {
        if (zerouTempo && crono) {
            // The display keeps "00" until the next tick shows 14.
            crono->Define(k_tempoCrono);
            zerouTempo = false;
        }
        if (crono)
            crono->Continua();
        ControleLesson::PodeClicar = true;
        return;
    }
    bool fimGame = cursor.Avanca();
    engine::Engine::current().start(node(), PausaProxRodada(fimGame, nullptr, [this] { conteudoRodada(); }), this);
}

void Game_Tipo12::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

} // namespace app
