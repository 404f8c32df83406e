#include "app/activities/Game_Tipo11.h"

#include "app/activities/JulgaDigitado.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo11);

void Game_Tipo11::describe(engine::ControllerBuilder<Game_Tipo11>& b)
{
    b.field("CampoPergunta", &Game_Tipo11::CampoPergunta)
        .field("BtnCheck", &Game_Tipo11::BtnCheck)
        .field("CampoResposta", &Game_Tipo11::CampoResposta)
        .event("FuncaoRecomecar", &Game_Tipo11::FuncaoRecomecar);
    b.op("Recomecar", &Game_Tipo11::Recomecar);
}

namespace {
engine::InputField* campo(const engine::NodeRef& n) { return n ? n->get<engine::InputField>() : nullptr; }
}

void Game_Tipo11::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    if (auto* b = BtnCheck ? BtnCheck->get<engine::Button>() : nullptr)
        b->on_click.add([this] { testarAcerto(); });
    lista = LeQuestoes<InfoTipo11>();
    temAudio = TemModoAudio("R");
    cursor.Preenche(static_cast<int>(lista.size()));
    if (temAudio) {
        start(tempoDownloadAudio());
        return;
    }
    cursor.lesson.Pronta();
    conteudoRodada();
}

engine::Task<> Game_Tipo11::tempoDownloadAudio()
{
    auto cadeia = BaixaGravacoesEm(lista, &InfoTipo11::Audio);
    if (!co_await cadeia)
        co_return;
    cursor.lesson.Pronta();
    conteudoRodada();
}

void Game_Tipo11::conteudoRodada()
{
    const InfoTipo11* q = cursor.Da(lista);
    if (!q) {
        cursor.lesson.Termina();
        return;
    }
    EscreveTexto(CampoPergunta, q->Pergunta);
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
    const InfoTipo11* q = cursor.Da(lista);
    if (!q)
        return;
    // Blanks alone are no answer: they would match an empty item.
    std::string texto = Apara(f->text());
    if (texto.empty())
        return;
    ControleLesson::PodeClicar.fecha();
    bool acertou = AlgumItemIgual(texto, q->ListaResposta);
    if (acertou) {
        EscreveTexto(CampoPergunta, q->RespostaCompleta);
        cursor.MarcaRemover();
    }
    cursor.lesson.Julga(cursor.Atual(), q->Pergunta, acertou, Seguir(*this, cursor, k_esperaNovaTentativa, { [this] { conteudoRodada(); }, [this, acertou](int) {
        const InfoTipo11* anterior = temAudio && acertou ? cursor.AnteriorDa(lista) : nullptr;
        return anterior ? anterior->Audio : nullptr; } }));
}

void Game_Tipo11::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
