// Activity type 5: five recordings answered on five fixed buttons, here
// colours (red, blue, green, yellow, black) (see OuvirETocar).
#pragma once

#include "app/activities/OuvirETocar.h"

namespace app {

class Game_Tipo5 : public OuvirETocar<Game_Tipo5> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo5>& b) { Descreve(b); }
};

}   // namespace app
