#include "app/activities/Game_Tipo10.h"

#include "app/activities/BotoesQuestao.h"
#include "app/lesson/Randomizar.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo10);

void Game_Tipo10::describe(engine::ControllerBuilder<Game_Tipo10>& b)
{
    b.field("CampoPergunta", &Game_Tipo10::CampoPergunta)
        .field("BoxBotoes", &Game_Tipo10::BoxBotoes)
        .field("BtnResp", &Game_Tipo10::BtnResp)
        .event("FuncaoRecomecar", &Game_Tipo10::FuncaoRecomecar);
    b.op("TestarAcerto", &Game_Tipo10::TestarAcerto).op("Recomecar", &Game_Tipo10::Recomecar);
}

namespace {
constexpr engine::Color k_normal { 0xFF, 0xFF, 0xFF, 255 };
constexpr engine::Color k_marcado { 0xDC, 0xE6, 0xF7, 255 };

void escreve(const engine::NodeRef& n, const std::string& texto)
{
    if (auto* t = n ? n->get<engine::Text>() : nullptr)
        t->set_text(texto);
}
}

std::string Game_Tipo10::PreencheLacuna(const std::string& pergunta, const std::string& resposta)
{
    const std::string lacuna = k_lacuna;
    std::string out;
    size_t de = 0;
    for (size_t p; (p = pergunta.find(lacuna, de)) != std::string::npos; de = p + lacuna.size())
        out.append(pergunta, de, p - de).append(resposta);
    out.append(pergunta, de, std::string::npos);
    return out;
}

void Game_Tipo10::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    AtividadePronta();
    conteudoRodada();
}

void Game_Tipo10::preencheLista()
{
    lista.clear();
    for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
        RegistroAtividade r(texto);
        InfoGameTipo1 q;
        q.Pergunta = r[RegistroAtividade::Pergunta];
        q.ListaResposta = r.ListaRespostas();
        q.RespostaCompleta = r[RegistroAtividade::Completa];
        lista.push_back(std::move(q));
    }
}

void Game_Tipo10::conteudoRodada()
{
    LimpaFilhos(BoxBotoes.get(), { "BtnCheck" });
    guardaBtn = {};
    guardaPergunta.clear();
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size())) {
        TerminaAtividade();
        return;
    }
    const InfoGameTipo1& q = lista[static_cast<size_t>(atual)];
    std::vector<int32_t> ordem;
    for (int32_t i = 0; i < static_cast<int32_t>(q.ListaResposta.size()); ++i)
        ordem.push_back(i);
    Randomizar::randomizaNumeroList(ordem);

    escreve(CampoPergunta, q.Pergunta);
    guardaPergunta = q.Pergunta;
    int n = 0;
    for (int32_t k : ordem) {
        engine::Node* copia = CopiaModelo(BtnResp.get(), BoxBotoes.get());
        if (!copia)
            break;
        copia->set_name("BtnResp_" + std::to_string(n++));
        if (auto* t = copia->get_in_children<engine::Text>())
            t->set_text(q.ListaResposta[static_cast<size_t>(k)]);
        if (auto* b = copia->get<engine::Button>()) {
            engine::NodeRef ref(copia);
            b->on_click.add([this, ref] { cliqueResp(ref.get()); });
        }
    }
    if (engine::Node* check = BoxBotoes ? BoxBotoes->find_child("BtnCheck") : nullptr)
        check->bring_to_front();
    engine::Engine::current().start(node(), Assenta(BoxBotoes), this);
}

void Game_Tipo10::cliqueResp(engine::Node* btn)
{
    if (!ControleLesson::PodeClicar || !btn)
        return;
    guardaBtn = engine::NodeRef(btn);
    // The answer in the gap is the one marked in the list.
    if (BoxBotoes)
        for (auto& filho : BoxBotoes->children())
            if (filho->name() != "BtnCheck")
                if (auto* s = filho->get<engine::Shape>())
                    s->set_fill(filho.get() == btn ? k_marcado : k_normal);
    escreve(CampoPergunta, PreencheLacuna(guardaPergunta, TextoDoBotao(btn)));
}

void Game_Tipo10::TestarAcerto()
{
    if (!ControleLesson::PodeClicar || !guardaBtn)
        return;
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size()))
        return;
    ControleLesson::PodeClicar = false;
    const InfoGameTipo1& q = lista[static_cast<size_t>(atual)];
    bool acertou = !q.ListaResposta.empty() && TextoDoBotao(guardaBtn.get()) == q.ListaResposta.front();
    if (acertou) {
        escreve(CampoPergunta, q.RespostaCompleta);
        cursor.MarcaRemover();
    }
    Julga(atual, q.Pergunta, acertou, [this](bool terminou) { ProxRodada(terminou); });
}

void Game_Tipo10::ProxRodada(bool terminou)
{
    if (!terminou) {
        // The tapped answer and its preview stay: Check may submit it again.
        ControleLesson::PodeClicar = true;
        return;
    }
    bool fimGame = cursor.Avanca();
    engine::Engine::current().start(node(), PausaProxRodada(fimGame, nullptr, [this] { conteudoRodada(); }), this);
}

void Game_Tipo10::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

} // namespace app
