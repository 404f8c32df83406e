#include "app/activities/Game_Tipo9.h"

namespace app {

AULA_CONTROLLER(Game_Tipo9);

}   // namespace app
