#include "app/activities/Game_Tipo13.h"

#include "app/activities/BotoesQuestao.h"
#include "app/lesson/Randomizar.h"
#include "app/server/ControleInfos.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo13);

void Game_Tipo13::describe(engine::ControllerBuilder<Game_Tipo13>& b)
{
    b.field("CampoPergunta", &Game_Tipo13::CampoPergunta)
        .field("BoxBotoes", &Game_Tipo13::BoxBotoes)
        .field("BtnResp", &Game_Tipo13::BtnResp)
        .event("FuncaoRecomecar", &Game_Tipo13::FuncaoRecomecar);
    b.op("TestarAcerto", &Game_Tipo13::TestarAcerto).op("Recomecar", &Game_Tipo13::Recomecar);
}

namespace {
void escreve(const engine::NodeRef& n, const std::string& texto)
{
    if (auto* t = n ? n->get<engine::Text>() : nullptr)
        t->set_text(texto);
}

// A tap after a wrong answer ends that answer's feedback: "Try Again!" must
// not stay up over a first right tap, which the lesson is not told about.
void EscondeFeedback()
{
    if (Lesson* l = Lesson::Atual())
        for (auto& box : l->ListaBoxAcertoErro)
            if (box)
                box->set_shown(false);
}
}

int Game_Tipo13::AcertosNecessarios(const std::vector<std::string>& respostas) { return respostas.size() >= 2 ? 2 : 1; }

void Game_Tipo13::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    engine::Engine::current().start(node(), tempoDownloadAudio(), this);
}

void Game_Tipo13::preencheLista()
{
    lista.clear();
    for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
        RegistroAtividade r(texto);
        InfoGameTipo13 q;
        q.Pergunta = r[RegistroAtividade::Pergunta];
        q.ListaResposta = r.ListaRespostas();
        q.RespostaCompleta = r[RegistroAtividade::Completa];
        lista.push_back(std::move(q));
    }
}

engine::Task<> Game_Tipo13::tempoDownloadAudio()
{
    auto cadeia = BaixaGravacoes(static_cast<int>(lista.size()), "",
        [this](int i, std::shared_ptr<engine::AudioClip> clip) { lista[static_cast<size_t>(i)].Audio = std::move(clip); });
    if (!co_await cadeia)
        co_return;
    AtividadePronta();
    conteudoRodada();
}

void Game_Tipo13::conteudoRodada()
{
    contAcerto = 0;
    LimpaFilhos(BoxBotoes.get());
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size())) {
        TerminaAtividade();
        return;
    }
    const InfoGameTipo13& q = lista[static_cast<size_t>(atual)];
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
    engine::Engine::current().start(node(), Assenta(BoxBotoes), this);
}

void Game_Tipo13::TestarAcerto(engine::Node* btn)
{
    if (!ControleLesson::PodeClicar || !btn)
        return;
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size()))
        return;
    ControleLesson::PodeClicar = false;
    engine::Engine::current().tasks().stop(node(), this);
    EscondeFeedback();
    ControleInfos::Debug("CONT: " + std::to_string(contAcerto));
    const InfoGameTipo13& q = lista[static_cast<size_t>(atual)];
    size_t esperado = static_cast<size_t>(contAcerto);
    bool acertou = false;
    if (esperado < q.ListaResposta.size() && TextoDoBotao(btn) == q.ListaResposta[esperado]) {
        if (auto* s = btn->get<engine::Shape>())
            s->set_fill(k_verde);
        ++contAcerto;
        if (contAcerto < AcertosNecessarios(q.ListaResposta)) {
            ControleLesson::PodeClicar = true;
            return;
        }
        acertou = true;
        escreve(CampoPergunta, q.RespostaCompleta);
        cursor.MarcaRemover();
    }
    Julga(atual, q.Pergunta, acertou, [this, acertou](bool terminou) { ProxRodada(terminou, acertou); });
}

void Game_Tipo13::ProxRodada(bool terminou, bool acertou)
{
    if (!terminou) {
        // The green button and contAcerto stay: the student goes on from there.
        ControleLesson::PodeClicar = true;
        return;
    }
    bool fimGame = cursor.Avanca();
    std::shared_ptr<engine::AudioClip> gravacao;
    int anterior = cursor.Anterior();
    if (acertou && anterior >= 0 && anterior < static_cast<int>(lista.size()))
        gravacao = lista[static_cast<size_t>(anterior)].Audio;
    engine::Engine::current().start(node(), PausaProxRodada(fimGame, gravacao, [this] { conteudoRodada(); }), this);
}

void Game_Tipo13::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

} // namespace app
