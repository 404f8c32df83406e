#include "app/activities/Game_Tipo20.h"

#include "app/activities/Contagem.h"
#include "app/activities/GradeFiguras.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo20);

void Game_Tipo20::describe(engine::ControllerBuilder<Game_Tipo20>& b)
{
    b.field("ImagemRodada", &Game_Tipo20::ImagemRodada)
        .field("CampoCrono", &Game_Tipo20::CampoCrono)
        .field("BoxBotoes", &Game_Tipo20::BoxBotoes)
        .event("FuncaoRecomecar", &Game_Tipo20::FuncaoRecomecar);
    b.op("TestarAcerto", &Game_Tipo20::TestarAcerto).op("Recomecar", &Game_Tipo20::Recomecar);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo20::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    if (auto* c = Contagem::De(CampoCrono.get()))
        c->AoZerar = [this] { fimPreview(); };
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    start(tempoDownload());
}

void Game_Tipo20::preencheLista()
{
    lista = LeQuestoes<InfoGameTipo20>();
    temAudio = TemModoAudio("R");
    tempoCronoInicial = TempoCronometro(ControleLesson::ListaConteudoAtividade);
}

engine::Task<> Game_Tipo20::tempoDownload()
{
    auto audios = BaixaGravacoesEm(lista, &InfoGameTipo20::Audio);
    if (!co_await audios)
        co_return;
    auto imagens = BaixaImagensEm(lista, &InfoGameTipo20::Imagem, Midia::Jpeg);
    if (!co_await imagens)
        co_return;
    cursor.lesson.Pronta();
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo20::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0) {
        cursor.lesson.Termina();
        return;
    }
    // Nothing is taken while the picture shows.
    ControleLesson::PodeClicar.fecha();
    const auto& q = lista[static_cast<size_t>(atual)];
    if (BoxBotoes)
        BoxBotoes->set_shown(false);
    // Buttons beyond the record's answers are hidden rather than left with
    // an earlier question's answers.
    RotulaBotoes(BoxBotoes.get(), q.ListaResposta, Sobra::Esconde);
    tempoCronometro();
}

void Game_Tipo20::tempoCronometro()
{
    int atual = cursor.Atual();
    MostraFigura(ImagemRodada.get(), lista[static_cast<size_t>(atual)].Imagem);
    if (ImagemRodada)
        ImagemRodada->set_shown(true);
    if (CampoCrono)
        CampoCrono->set_shown(true);
    // N, N-1 ... 1, a second each (a start of 0 shows 00 for a second).
    if (auto* c = Contagem::De(CampoCrono.get()))
        c->Inicia(tempoCronoInicial);
    else
        fimPreview();
}

void Game_Tipo20::fimPreview()
{
    if (ImagemRodada)
        ImagemRodada->set_shown(false);
    if (CampoCrono)
        CampoCrono->set_shown(false);
    start(tempoDesativa());
}

engine::Task<> Game_Tipo20::tempoDesativa()
{
    auto vez = ControleLesson::PodeClicar.geracao();
    co_await engine::wait_seconds(k_assenta);
    if (BoxBotoes)
        BoxBotoes->set_shown(true);
    ControleLesson::PodeClicar.abreSe(vez);
}

void Game_Tipo20::TestarAcerto(engine::Node* btn)
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || !btn || atual < 0)
        return;
    ControleLesson::PodeClicar.fecha();
    const auto& q = lista[static_cast<size_t>(atual)];
    bool acertou = RespostaCerta(TextoDoBotao(btn), q.ListaResposta);
    if (acertou) {
        if (ImagemRodada)
            ImagemRodada->set_shown(true);
        cursor.MarcaRemover();
    }
    auto segue = Seguir(*this, cursor, k_esperaNovaTentativa, { [this] { conteudoRodada(); }, [this, acertou](int anterior) { return temAudio && acertou ? lista[static_cast<size_t>(anterior)].Audio : nullptr; } });
    cursor.lesson.Julga(atual, q.Pergunta, acertou, [this, segue](bool terminou) {
        // The buttons go with the question.
        if (terminou && BoxBotoes)
            BoxBotoes->set_shown(false);
        segue(terminou);
    });
}

void Game_Tipo20::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
