// Activity type 9: five recordings answered on five fixed buttons, here
// animals (cat, dog, bird, fish, horse) (see OuvirETocar).
#pragma once

#include "app/activities/OuvirETocar.h"

namespace app {

class Game_Tipo9 : public OuvirETocar<Game_Tipo9> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo9>& b) { Descreve(b); }
};

}   // namespace app
