#include "app/activities/Game_Tipo19.h"

#include "engine/Components.h"

#include <algorithm>

namespace app {

AULA_CONTROLLER(Game_Tipo19);

void Game_Tipo19::describe(engine::ControllerBuilder<Game_Tipo19>& b)
{
    b.field("CampoPergunta", &Game_Tipo19::CampoPergunta)
        .field("BoxBotoes", &Game_Tipo19::BoxBotoes)
        .field("ModeloBtn", &Game_Tipo19::ModeloBtn)
        .field("ImgResp", &Game_Tipo19::ImgResp)
        .event("FuncaoRecomecar", &Game_Tipo19::FuncaoRecomecar);
    b.op("TestarAcerto", &Game_Tipo19::TestarAcerto).op("Recomecar", &Game_Tipo19::Recomecar);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo19::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    start(tempoDownloadImg());
}

void Game_Tipo19::preencheLista()
{
    lista = LeQuestoes<InfoGameTipo19>();
    // At least one picture, and one for every question: question n is
    // answered by picture n + 1, at worst its "no picture" tile.
    qntImg = std::max({ QuantidadeFiguras(ControleLesson::ListaConteudoAtividade), static_cast<int>(lista.size()), 1 });
    listaImg.Prepara(qntImg);
}

engine::Task<> Game_Tipo19::tempoDownloadImg()
{
    auto cadeia = BaixaImagens(qntImg, Midia::Png, [this](int i, std::shared_ptr<engine::Image> img) {
        listaImg.Guarda(i, std::move(img));
    });
    if (!co_await cadeia)
        co_return;
    cursor.lesson.Pronta();
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo19::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0) {
        cursor.lesson.Termina();
        return;
    }
    // Nothing is taken while the buttons settle.
    ControleLesson::PodeClicar.fecha();
    if (ImgResp)
        ImgResp->set_shown(false);
    LimpaFilhos(BoxBotoes.get());
    if (BoxBotoes && ModeloBtn)
        for (int32_t k : OrdemEmbaralhada(listaImg.Quantidade()))
            CriaBotaoFigura(*ModeloBtn, *BoxBotoes, std::to_string(k), listaImg[k].Img);
    EscreveTexto(CampoPergunta.get(), lista[static_cast<size_t>(atual)].Pergunta);
    start(AssentaGrade(BoxBotoes));
}

void Game_Tipo19::TestarAcerto(engine::Node* btn)
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || !btn || atual < 0)
        return;
    ControleLesson::PodeClicar.fecha();
    bool acertou = btn->name() == std::to_string(atual);
    if (acertou) {
        if (ImgResp) {
            MostraFigura(ImgResp.get(), listaImg.Valido(atual) ? listaImg[atual].Img : nullptr);
            ImgResp->set_shown(true);
        }
        cursor.MarcaRemover();
    }
    cursor.lesson.Julga(atual, lista[static_cast<size_t>(atual)].Pergunta, acertou, Seguir(*this, cursor, 0, { [this] { conteudoRodada(); } }));
}

void Game_Tipo19::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
