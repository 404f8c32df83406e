#include "app/activities/Game_Tipo13.h"

#include "app/activities/BotoesQuestao.h"
#include "app/server/ControleInfos.h"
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

int Game_Tipo13::AcertosNecessarios(const std::vector<std::string>& respostas) { return respostas.size() >= 2 ? 2 : 1; }

void Game_Tipo13::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    lista = LeQuestoes<InfoGameTipo13>();
    cursor.Preenche(static_cast<int>(lista.size()));
    start(tempoDownloadAudio());
}

engine::Task<> Game_Tipo13::tempoDownloadAudio()
{
    auto cadeia = BaixaGravacoesEm(lista, &InfoGameTipo13::Audio);
    if (!co_await cadeia)
        co_return;
    cursor.lesson.Pronta();
    conteudoRodada();
}

void Game_Tipo13::conteudoRodada()
{
    contAcerto = 0;
    LimpaFilhos(BoxBotoes.get());
    const InfoGameTipo13* q = cursor.Da(lista);
    if (!q) {
        cursor.lesson.Termina();
        return;
    }
    EscreveTexto(CampoPergunta, q->Pergunta);
    CriaBotoesResposta(BtnResp.get(), BoxBotoes.get(), q->ListaResposta);
    start(TempoDesativa(BoxBotoes));
}

void Game_Tipo13::TestarAcerto(engine::Node* btn)
{
    if (!ControleLesson::PodeClicar || !btn)
        return;
    const InfoGameTipo13* q = cursor.Da(lista);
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
    cursor.lesson.Julga(cursor.Atual(), q->Pergunta, acertou, [this, acertou](bool terminou) { ProxRodada(terminou, acertou); });
}

void Game_Tipo13::ProxRodada(bool terminou, bool acertou)
{
    // Still open: the green button and contAcerto stay, the student goes on from there.
    SegueQuestao(*this, cursor, terminou, 0, { [this] { conteudoRodada(); }, [this, acertou](int) {
        const InfoGameTipo13* anterior = acertou ? cursor.AnteriorDa(lista) : nullptr;
        return anterior ? anterior->Audio : nullptr; } });
}

void Game_Tipo13::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
