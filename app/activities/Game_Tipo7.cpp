/*
 * Fills the review list from the records and then rewrites each title in place.
 */
#include "app/activities/Game_Tipo7.h"

namespace app {

AULA_CONTROLLER(Game_Tipo7);

std::string Game_Tipo7::TituloDe(const std::string& campo, int posicao)
{
    // The match is exact: an empty field, or three spaces, comes back unchanged.
    if (campo == " " || campo == "  ")
        return "Question " + std::to_string(posicao);
    return campo;
}

void Game_Tipo7::PreencheLista()
{
    lista = LeQuestoes<InfoGameTipo7>();
    for (size_t i = 0; i < lista.size(); ++i)
        lista[i].Pergunta = TituloDe(lista[i].Pergunta, static_cast<int>(i));
}

}   // namespace app
