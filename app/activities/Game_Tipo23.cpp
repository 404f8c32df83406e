/*
 * Registers the exercise and logs the input gate as AoPressionar finds it, changing nothing.
 */
#include "app/activities/Game_Tipo23.h"

#include "app/server/ControleInfos.h"

namespace app {

AULA_CONTROLLER(Game_Tipo23);

void Game_Tipo23::AoPressionar()
{
    ControleInfos::Debug(std::string(">> CLICK >> ") + (ControleLesson::PodeClicar ? "True" : "False"));
}

}   // namespace app
