// Activity type 23: text multiple choice on a stack of answer buttons (see
// EscolhaTexto). Every press writes the state of the input gate to the
// debug log, also a press the closed gate ignores.
#pragma once

#include "app/activities/EscolhaTexto.h"

namespace app {

using InfoGameTipo23 = InfoGameTipo1;

class Game_Tipo23 : public EscolhaTexto<Game_Tipo23> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo23>& b) { Descreve(b); }

protected:
    void AoPressionar() override;
};

}   // namespace app
