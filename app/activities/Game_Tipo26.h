// Activity type 26: the pick-from-a-list exercise of type 1 with the
// Spanish caption "Selecciona" (see EscolhaSelect).
#pragma once

#include "app/activities/EscolhaSelect.h"

namespace app {

using InfoGameTipo26 = InfoGameTipo1;

class Game_Tipo26 : public EscolhaSelect<Game_Tipo26> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo26>& b) { Descreve(b); }

    static constexpr const char* k_select = "Selecciona";
};

}   // namespace app
