// Activity type 22: five recordings answered on five fixed buttons, here
// numbers (one to five) (see OuvirETocar).
#pragma once

#include "app/activities/OuvirETocar.h"

namespace app {

class Game_Tipo22 : public OuvirETocar<Game_Tipo22> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo22>& b) { Descreve(b); }
};

}   // namespace app
