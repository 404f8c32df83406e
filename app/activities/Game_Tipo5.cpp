#include "app/activities/Game_Tipo5.h"

namespace app {

AULA_CONTROLLER(Game_Tipo5);

}   // namespace app
