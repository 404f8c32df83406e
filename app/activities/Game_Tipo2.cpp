/*
 * Tightens the answer stack when a record has exactly six answers, by changing the layout's
 * spacing and the scale of its direct children.
 */
#include "app/activities/Game_Tipo2.h"

namespace app {

AULA_CONTROLLER(Game_Tipo2);

void Game_Tipo2::PreparaQuestao(const InfoGameTipo2& q)
{
    if (q.ListaResposta.size() != 6 || !BoxBotoes)
        return;
    if (auto* v = BoxBotoes->get<engine::VerticalLayout>())
        v->set_spacing(k_espacoSeis);
    for (auto& filho : BoxBotoes->children())
        filho->rect().scale = { k_escalaSeis, k_escalaSeis };
}

}   // namespace app
