#include "app/activities/Game_Tipo27.h"

#include "engine/Components.h"

#include <algorithm>

namespace app {

AULA_CONTROLLER(Game_Tipo27);

void Game_Tipo27::describe(engine::ControllerBuilder<Game_Tipo27>& b)
{
    b.field("BoxBotoes", &Game_Tipo27::BoxBotoes)
        .field("ModeloBtnImg", &Game_Tipo27::ModeloBtnImg)
        .field("BtnAudio", &Game_Tipo27::BtnAudio)
        .event("FuncaoRecomecar", &Game_Tipo27::FuncaoRecomecar);
    b.op("Recomecar", &Game_Tipo27::Recomecar).op("testarAcerto", &Game_Tipo27::testarAcerto);
}

// ---------------------------------------------------------------- rules
std::vector<int> Game_Tipo27::EscolheFiguras(const ConjuntoFiguras& set, int propria, const std::vector<int32_t>& embaralhados)
{
    std::vector<int> out;
    if (!set.Valido(propria))
        return out;
    out.push_back(propria);
    for (int32_t k : embaralhados) {
        if (static_cast<int>(out.size()) >= k_figurasPorQuestao)
            break;
        // Tiles of missing pictures would look alike: only pictures that
        // arrived stand as the other choices.
        if (k != propria && set.Valido(k) && set[k].Img)
            out.push_back(k);
    }
    return out;
}

// ---------------------------------------------------------------- start-up
void Game_Tipo27::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    escuta.LigaSom(node(), BtnAudio);
    preencheLista();
    start(tempoDownload());
}

void Game_Tipo27::preencheLista()
{
    escuta.Preenche();
    // Every question has its own picture slot, at worst the tile.
    escuta.listaImg.Prepara(std::max(QuantidadeFiguras(ControleLesson::ListaConteudoAtividade), static_cast<int>(escuta.lista.size())));
}

engine::Task<> Game_Tipo27::tempoDownload()
{
    auto baixa = escuta.Baixa();
    if (!co_await baixa)
        co_return;
    escuta.cursor.lesson.Pronta();
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo27::conteudoRodada()
{
    if (!escuta.Atual()) {
        escuta.cursor.lesson.Termina();
        return;
    }
    LimpaFilhos(BoxBotoes.get());
    colocarImagens();
    escuta.Abre();
}

void Game_Tipo27::colocarImagens()
{
    const ConjuntoFiguras& set = escuta.listaImg;
    figurasQuestao = EscolheFiguras(set, escuta.cursor.Atual(), OrdemEmbaralhada(set.Quantidade()));
    if (!BoxBotoes || !ModeloBtnImg)
        return;
    for (int32_t k : OrdemEmbaralhada(static_cast<int>(figurasQuestao.size()))) {
        int slot = figurasQuestao[static_cast<size_t>(k)];
        CriaBotaoFigura(*ModeloBtnImg, *BoxBotoes, "Figura_" + std::to_string(slot + 1), set[slot].Img, [this, k] { testarAcerto(k); });
    }
}

void Game_Tipo27::testarAcerto(int indice)
{
    if (escuta.Aceita() && indice >= 0 && indice < static_cast<int>(figurasQuestao.size()))
        escuta.Responde(*this, indice == 0, [this] { conteudoRodada(); });
}

void Game_Tipo27::Recomecar()
{
    escuta.cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
