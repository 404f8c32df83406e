/*
 * Puts one typed-answer question through from loading to verdict. PreencheLista fills `lista` and
 * temAudio, MostraQuestao writes the question and opens the ControleLesson::PodeClicar gate, and a
 * click on BtnCheck reaches testarAcerto. The check closes the gate, judges the text and hands
 * JulgaAtual the callbacks for what comes next.
 */
#include "app/activities/Game_Tipo11.h"

#include "app/activities/JulgaDigitado.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo11);

void Game_Tipo11::describe(engine::ControllerBuilder<Game_Tipo11>& b)
{
    DescreveQuestao(b);
    b.field("CampoPergunta", &Game_Tipo11::CampoPergunta)
        .field("BtnCheck", &Game_Tipo11::BtnCheck)
        .field("CampoResposta", &Game_Tipo11::CampoResposta);
}

namespace {
engine::InputField* campo(const engine::NodeRef& n) { return n ? n->get<engine::InputField>() : nullptr; }
}

void Game_Tipo11::PreparaCampos()
{
    if (auto* b = BtnCheck ? BtnCheck->get<engine::Button>() : nullptr)
        b->on_click.add([this] { testarAcerto(); });
}

void Game_Tipo11::PreencheLista()
{
    lista = LeQuestoes<InfoTipo11>();
    temAudio = TemModoAudio("R");
}

void Game_Tipo11::MostraQuestao(const InfoTipo11& q)
{
    EscreveTexto(CampoPergunta, q.Pergunta);
    if (auto* f = campo(CampoResposta))
        f->set_text_silently("");
    ControleLesson::PodeClicar.abre();
}

void Game_Tipo11::testarAcerto()
{
    ControleInfos::Debug(std::string(">> ") + (ControleLesson::PodeClicar ? "True" : "False"));
    auto* f = campo(CampoResposta);
    if (!ControleLesson::PodeClicar || !f || f->text().empty())
        return;
    const InfoTipo11* q = Atual();
    if (!q)
        return;
    // Blanks alone are no answer: they would match an empty item.
    std::string texto = Apara(f->text());
    if (texto.empty())
        return;
    // Closed only after the early returns: a blank answer leaves the gate open for another try,
    // while a second click during the judging stops at the check above.
    ControleLesson::PodeClicar.fecha();
    // With items "cat" and "kitty", a typed " Cat " is trimmed to "Cat" and matches the first.
    bool acertou = AlgumItemIgual(texto, q->ListaResposta);
    if (acertou) {
        EscreveTexto(CampoPergunta, q->RespostaCompleta);
        cursor.MarcaRemover();
    }
    JulgaAtual(q->Pergunta, acertou, k_esperaNovaTentativa, Proxima([this, acertou](int) {
        const InfoTipo11* anterior = temAudio && acertou ? cursor.AnteriorDa(lista) : nullptr;
        return anterior ? anterior->Audio : nullptr;
    }));
}

}   // namespace app
