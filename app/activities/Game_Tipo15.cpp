/*
 * Shows a picture with a fixed stack of buttons and judges the one pressed. The buttons belong to
 * the scene and are relabelled for each question, not created. LimpaQuestao closes the
 * ControleLesson::PodeClicar gate and clears the top inset, MostraQuestao fills the panel and
 * opens the gate last, and CliqueResp closes it again to judge.
 */
#include "app/activities/Game_Tipo15.h"

#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo15);

void Game_Tipo15::describe(engine::ControllerBuilder<Game_Tipo15>& b)
{
    DescreveQuestao(b);
    b.field("ImgLesson", &Game_Tipo15::ImgLesson).field("BoxBotoes", &Game_Tipo15::BoxBotoes);
    b.op("CliqueResp", &Game_Tipo15::CliqueResp);
}

// ---------------------------------------------------------------- start-up
engine::Task<bool> Game_Tipo15::BaixaMidia() { return BaixaImagensEm(lista, &InfoGameTipo15::Imagem, Midia::Png); }

// ---------------------------------------------------------------- a question
void Game_Tipo15::RecuoTopo(float recuo)
{
    if (auto* v = BoxBotoes ? BoxBotoes->get<engine::VerticalLayout>() : nullptr) {
        // Works on a copy of the padding so that the other three sides keep their values.
        engine::Insets p = v->padding();
        p.top = recuo;
        v->set_padding(p);
    }
}

void Game_Tipo15::LimpaQuestao()
{
    ControleLesson::PodeClicar.fecha();
    RecuoTopo(0);
}

void Game_Tipo15::MostraQuestao(const InfoGameTipo15& q)
{
    int rotulados = RotulaBotoes(BoxBotoes.get(), q.ListaResposta, Sobra::Esconde);
    // With 4 buttons and 3 answers one is left over and the inset becomes 134; with 4 answers it
    // stays at the 0 set by LimpaQuestao.
    if (BoxBotoes && rotulados < static_cast<int>(BoxBotoes->child_count()))
        RecuoTopo(k_recuoSobra);
    if (ImgLesson) {
        auto* p = ImgLesson->get<engine::Picture>();
        // Without an image the node is hidden, so the picture of the question before does not stay
        // up.
        ImgLesson->set_shown(q.Imagem != nullptr && p != nullptr);
        if (q.Imagem && p) {
            p->set_image(q.Imagem);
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
    const InfoGameTipo15* q = Atual();
    if (!q)
        return;
    bool acertou = RespostaCerta(TextoDoBotao(btn), q->ListaResposta);
    if (acertou)
        cursor.MarcaRemover();
    JulgaAtual(q->Pergunta, acertou, k_esperaNovaTentativa, Proxima());
}

}   // namespace app
