// Activity type 2: text multiple choice on a stack of answer buttons (see
// EscolhaTexto). A question of six answers packs the stack (spacing 5,
// buttons at 0.8), and the packing stays for the rest of the activity.
#pragma once

#include "app/activities/EscolhaTexto.h"

namespace app {

using InfoGameTipo2 = InfoGameTipo1;

class Game_Tipo2 : public EscolhaTexto<Game_Tipo2> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo2>& b) { Descreve(b); }

    static constexpr float k_espacoSeis = 5;
    static constexpr float k_escalaSeis = 0.8f;

protected:
    void PreparaQuestao(const InfoGameTipo2& q) override;
};

}   // namespace app
