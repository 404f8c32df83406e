#include "app/activities/Game_Tipo22.h"

namespace app {

AULA_CONTROLLER(Game_Tipo22);

}   // namespace app
