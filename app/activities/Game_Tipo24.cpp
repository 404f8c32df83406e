#include "app/activities/Game_Tipo24.h"

#include "app/activities/Contagem.h"
#include "app/activities/GradeFiguras.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo24);

void Game_Tipo24::describe(engine::ControllerBuilder<Game_Tipo24>& b)
{
    b.field("BoxBotoes", &Game_Tipo24::BoxBotoes)
        .field("BoxCrono", &Game_Tipo24::BoxCrono)
        .field("CampoPergunta", &Game_Tipo24::CampoPergunta)
        .field("CampoCrono", &Game_Tipo24::CampoCrono)
        .event("FuncaoRecomecar", &Game_Tipo24::FuncaoRecomecar);
    b.op("TestarAcerto", &Game_Tipo24::TestarAcerto).op("Recomecar", &Game_Tipo24::Recomecar);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo24::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    if (auto* c = Contagem::De(CampoCrono.get()))
        c->AoZerar = [this] { fimContagem(); };
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    start(tempoDownload());
}

void Game_Tipo24::preencheLista()
{
    lista = LeQuestoes<InfoGameTipo24>();
    for (const auto& texto : ControleLesson::ListaConteudoAtividade)
        ControleInfos::Debug("tempo: " + std::to_string(TempoCronometro({ texto })));
    tempoCronoInicial = TempoCronometro(ControleLesson::ListaConteudoAtividade);
}

engine::Task<> Game_Tipo24::tempoDownload()
{
    auto audios = BaixaGravacoesEm(lista, &InfoGameTipo24::Audio);
    if (!co_await audios)
        co_return;
    cursor.lesson.Pronta();
    IniciaContagem();
}

// ---------------------------------------------------------------- countdown
void Game_Tipo24::IniciaContagem()
{
    // No answer is taken before the questions begin.
    ControleLesson::PodeClicar.fecha();
    // The start value, then a second each; 0 shows 00 for a second.
    if (auto* c = Contagem::De(CampoCrono.get()))
        c->Inicia(tempoCronoInicial);
    else
        fimContagem();
}

void Game_Tipo24::fimContagem()
{
    if (BoxCrono)
        BoxCrono->set_shown(false);
    if (BoxBotoes)
        BoxBotoes->set_shown(true);
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo24::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0) {
        cursor.lesson.Termina();
        return;
    }
    // Closed while the recording plays, the first question's included.
    ControleLesson::PodeClicar.fecha();
    EscreveTexto(CampoPergunta.get(), lista[static_cast<size_t>(atual)].Pergunta);
    if (CampoPergunta)
        CampoPergunta->set_shown(true);
    start(TocaEAbre(cursor.lesson, lista[static_cast<size_t>(atual)].Audio, k_assenta));
}

void Game_Tipo24::TestarAcerto(engine::Node* btn)
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || !btn || atual < 0)
        return;
    ControleLesson::PodeClicar.fecha();
    const auto& q = lista[static_cast<size_t>(atual)];
    bool acertou = RespostaCerta(TextoDoBotao(btn), q.ListaResposta);
    if (acertou)
        cursor.MarcaRemover();
    cursor.lesson.Julga(atual, q.Pergunta, acertou, Seguir(*this, cursor, k_esperaNovaTentativa, { [this] { conteudoRodada(); }, {}, k_pausa }));
}

void Game_Tipo24::Recomecar()
{
    cursor.Recomeca();
    if (BoxCrono)
        BoxCrono->set_shown(true);
    if (BoxBotoes)
        BoxBotoes->set_shown(false);
    if (CampoPergunta)
        CampoPergunta->set_shown(false);
    IniciaContagem();
}

}   // namespace app
