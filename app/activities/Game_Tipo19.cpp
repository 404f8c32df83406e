#include "app/activities/Game_Tipo19.h"

#include "engine/Components.h"

#include <algorithm>

namespace app {

AULA_CONTROLLER(Game_Tipo19);

void Game_Tipo19::describe(engine::ControllerBuilder<Game_Tipo19>& b)
{
    DescreveQuestao(b);
    b.field("CampoPergunta", &Game_Tipo19::CampoPergunta)
        .field("BoxBotoes", &Game_Tipo19::BoxBotoes)
        .field("ModeloBtn", &Game_Tipo19::ModeloBtn)
        .field("ImgResp", &Game_Tipo19::ImgResp);
    b.op("TestarAcerto", &Game_Tipo19::TestarAcerto);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo19::PreencheLista()
{
    lista = LeQuestoes<InfoGameTipo19>();
    // At least one picture, and one for every question: question n is
    // answered by picture n + 1, at worst its "no picture" tile.
    listaImg.Prepara(std::max({ QuantidadeFiguras(ControleLesson::ListaConteudoAtividade), static_cast<int>(lista.size()), 1 }));
}

engine::Task<bool> Game_Tipo19::BaixaMidia()
{
    return BaixaImagens(listaImg.Quantidade(), Midia::Png, [this](int i, std::shared_ptr<engine::Image> img) {
        listaImg.Guarda(i, std::move(img));
    });
}

// ---------------------------------------------------------------- a question
void Game_Tipo19::MostraQuestao(const InfoGameTipo19& q)
{
    // Nothing is taken while the buttons settle. Cleared here rather than
    // in LimpaQuestao: the last question's buttons stay as they are when the
    // activity ends.
    ControleLesson::PodeClicar.fecha();
    if (ImgResp)
        ImgResp->set_shown(false);
    LimpaFilhos(BoxBotoes.get());
    if (BoxBotoes && ModeloBtn)
        for (int32_t k : OrdemEmbaralhada(listaImg.Quantidade()))
            CriaBotaoFigura(*ModeloBtn, *BoxBotoes, std::to_string(k), listaImg[k].Img);
    EscreveTexto(CampoPergunta.get(), q.Pergunta);
    start(AssentaGrade(BoxBotoes));
}

void Game_Tipo19::TestarAcerto(engine::Node* btn)
{
    const InfoGameTipo19* q = Atual();
    if (!ControleLesson::PodeClicar || !btn || !q)
        return;
    ControleLesson::PodeClicar.fecha();
    int atual = cursor.Atual();
    bool acertou = btn->name() == std::to_string(atual);
    if (acertou) {
        if (ImgResp) {
            MostraFigura(ImgResp.get(), listaImg.Valido(atual) ? listaImg[atual].Img : nullptr);
            ImgResp->set_shown(true);
        }
        cursor.MarcaRemover();
    }
    JulgaAtual(q->Pergunta, acertou, 0, Proxima());
}

}   // namespace app
