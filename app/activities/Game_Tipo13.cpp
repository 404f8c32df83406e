#include "app/activities/Game_Tipo13.h"

#include "app/activities/BotoesQuestao.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo13);

void Game_Tipo13::describe(engine::ControllerBuilder<Game_Tipo13>& b)
{
    DescreveQuestao(b);
    b.field("CampoPergunta", &Game_Tipo13::CampoPergunta)
        .field("BoxBotoes", &Game_Tipo13::BoxBotoes)
        .field("BtnResp", &Game_Tipo13::BtnResp);
    b.op("TestarAcerto", &Game_Tipo13::TestarAcerto);
}

int Game_Tipo13::AcertosNecessarios(const std::vector<std::string>& respostas) { return respostas.size() >= 2 ? 2 : 1; }

void Game_Tipo13::LimpaQuestao()
{
    contAcerto = 0;
    LimpaFilhos(BoxBotoes.get());
}

void Game_Tipo13::MostraQuestao(const InfoGameTipo13& q)
{
    EscreveTexto(CampoPergunta, q.Pergunta);
    CriaBotoesResposta(BtnResp.get(), BoxBotoes.get(), q.ListaResposta);
    start(TempoDesativa(BoxBotoes));
}

void Game_Tipo13::TestarAcerto(engine::Node* btn)
{
    if (!ControleLesson::PodeClicar || !btn)
        return;
    const InfoGameTipo13* q = Atual();
    if (!q)
        return;
    ControleLesson::PodeClicar.fecha();
    stop_tasks();
    // A tap after a wrong answer ends that answer's feedback: "Try Again!"
    // must not stay up over a first right tap, which the lesson is not told about.
    if (Lesson* l = cursor.lesson.get())
        l->EscondeFeedback();
    ControleInfos::Debug("CONT: " + std::to_string(contAcerto));
    size_t esperado = static_cast<size_t>(contAcerto);
    bool acertou = false;
    if (esperado < q->ListaResposta.size() && TextoDoBotao(btn) == q->ListaResposta[esperado]) {
        if (auto* s = btn->get<engine::Shape>())
            s->set_fill(k_verde);
        ++contAcerto;
        if (contAcerto < AcertosNecessarios(q->ListaResposta)) {
            ControleLesson::PodeClicar.abre();
            return;
        }
        acertou = true;
        EscreveTexto(CampoPergunta, q->RespostaCompleta);
        cursor.MarcaRemover();
    }
    // Still open: the green button and contAcerto stay, the student goes on from there.
    JulgaAtual(q->Pergunta, acertou, 0, Proxima([this, acertou](int) {
        const InfoGameTipo13* anterior = acertou ? cursor.AnteriorDa(lista) : nullptr;
        return anterior ? anterior->Audio : nullptr;
    }));
}

}   // namespace app
