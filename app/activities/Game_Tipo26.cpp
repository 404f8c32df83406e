#include "app/activities/Game_Tipo26.h"

namespace app {

AULA_CONTROLLER(Game_Tipo26);

}   // namespace app
