#include "app/activities/Game_Tipo15.h"

#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo15);

void Game_Tipo15::describe(engine::ControllerBuilder<Game_Tipo15>& b)
{
    b.field("ImgLesson", &Game_Tipo15::ImgLesson)
        .field("BoxBotoes", &Game_Tipo15::BoxBotoes)
        .event("FuncaoRecomecar", &Game_Tipo15::FuncaoRecomecar);
    b.op("CliqueResp", &Game_Tipo15::CliqueResp).op("Recomecar", &Game_Tipo15::Recomecar);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo15::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    // Nothing is answered while the media load: no question is up yet.
    ControleLesson::PodeClicar.fecha();
    lista = LeQuestoes<InfoGameTipo15>();
    cursor.Preenche(static_cast<int>(lista.size()));
    start(tempoDownloadImg());
}

engine::Task<> Game_Tipo15::tempoDownloadImg()
{
    auto cadeia = BaixaImagensEm(lista, &InfoGameTipo15::Imagem, Midia::Png);
    // Offline: the popup is up and the activity stays in loading.
    if (co_await cadeia)
        Pronto();
}

void Game_Tipo15::Pronto()
{
    cursor.lesson.Pronta();
    if (lista.empty()) {
        cursor.lesson.Termina();
        return;
    }
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo15::RecuoTopo(float recuo)
{
    if (auto* v = BoxBotoes ? BoxBotoes->get<engine::VerticalLayout>() : nullptr) {
        v->padding.top = recuo;
        BoxBotoes->mark_dirty();
    }
}

void Game_Tipo15::conteudoRodada()
{
    ControleLesson::PodeClicar.fecha();
    RecuoTopo(0);
    const InfoGameTipo15* q = cursor.Da(lista);
    if (!q) {
        cursor.lesson.Termina();
        return;
    }
    int rotulados = RotulaBotoes(BoxBotoes.get(), q->ListaResposta, Sobra::Esconde);
    if (BoxBotoes && rotulados < static_cast<int>(BoxBotoes->child_count()))
        RecuoTopo(k_recuoSobra);
    if (ImgLesson) {
        auto* p = ImgLesson->get<engine::Picture>();
        ImgLesson->set_shown(q->Imagem != nullptr && p != nullptr);
        if (q->Imagem && p) {
            p->set_image(q->Imagem);
            p->set_native_size();
        }
    }
    ControleLesson::PodeClicar.abre();
}

void Game_Tipo15::CliqueResp(engine::Node* btn)
{
    if (!ControleLesson::PodeClicar)
        return;
    ControleLesson::PodeClicar.fecha();
    const InfoGameTipo15* q = cursor.Da(lista);
    if (!q)
        return;
    bool acertou = RespostaCerta(TextoDoBotao(btn), q->ListaResposta);
    if (acertou)
        cursor.MarcaRemover();
    cursor.lesson.Julga(cursor.Atual(), q->Pergunta, acertou, Seguir(*this, cursor, k_esperaNovaTentativa, { [this] { conteudoRodada(); } }));
}

void Game_Tipo15::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
