/*
 * Builds a small set of picture buttons for each question and judges a press by position, not by
 * picture. EscolheFiguras puts the question's own slot at position 0 of figurasQuestao;
 * colocarImagens shuffles only the order of the buttons, so testarAcerto can take 0 as right.
 */
#include "app/activities/Game_Tipo27.h"

#include "engine/Components.h"

#include <algorithm>

namespace app {

AULA_CONTROLLER(Game_Tipo27);

void Game_Tipo27::describe(engine::ControllerBuilder<Game_Tipo27>& b)
{
    Descreve(b);
    b.op("testarAcerto", &Game_Tipo27::testarAcerto);
}

// ---------------------------------------------------------------- rules
std::vector<int> Game_Tipo27::EscolheFiguras(const ConjuntoFiguras& set, int propria, const std::vector<int32_t>& embaralhados)
{
    std::vector<int> out;
    // An own slot outside the set gives an empty list, and so a question without buttons.
    if (!set.Valido(propria))
        return out;
    out.push_back(propria);
    // With propria 2 and the order 3, 2, 0, 1, 4, all arrived, the result is 2, 3, 0, 1: the own
    // slot is not repeated and 4 is never reached.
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

// ---------------------------------------------------------------- steps
void Game_Tipo27::PreencheLista()
{
    // Runs first because the slot count below reads lista.size(); 3 pictures for 5 records still
    // prepare 5 slots.
    EscutaFiguras::PreencheLista();
    // Every question has its own picture slot, at worst the tile.
    listaImg.Prepara(std::max(QuantidadeFiguras(ControleLesson::ListaConteudoAtividade), static_cast<int>(lista.size())));
}

void Game_Tipo27::MostraQuestao(const InfoTipo27&)
{
    // colocarImagens only adds buttons, so the earlier ones must go first.
    LimpaFilhos(BoxBotoes.get());
    colocarImagens();
    Abre();
}

// ---------------------------------------------------------------- a question
void Game_Tipo27::colocarImagens()
{
    const ConjuntoFiguras& set = listaImg;
    figurasQuestao = EscolheFiguras(set, cursor.Atual(), OrdemEmbaralhada(set.Quantidade()));
    if (!BoxBotoes || !ModeloBtnImg)
        return;
    // Here k is a position in figurasQuestao, not a slot. With slots 2, 3, 0, 1, position 1 makes
    // "Figura_4", and pressing it counts as wrong.
    for (int32_t k : OrdemEmbaralhada(static_cast<int>(figurasQuestao.size()))) {
        int slot = figurasQuestao[static_cast<size_t>(k)];
        CriaBotaoFigura(*ModeloBtnImg, *BoxBotoes, "Figura_" + std::to_string(slot + 1), set[slot].Img, [this, k] { testarAcerto(k); });
    }
}

void Game_Tipo27::testarAcerto(int indice)
{
    if (Aceita() && indice >= 0 && indice < static_cast<int>(figurasQuestao.size()))
        Responde(indice == 0);
}

}   // namespace app
