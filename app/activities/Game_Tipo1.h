// Activity type 1: pick the answer from a list, with the English caption
// "Select" (see EscolhaSelect). A recording that arrives is written to the
// debug log.
#pragma once

#include "app/activities/EscolhaSelect.h"

namespace app {

class Game_Tipo1 : public EscolhaSelect<Game_Tipo1> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo1>& b) { Descreve(b); }

protected:
    // Steps of EscolhaSelect this type changes.
    void AudioChegou(int i) override;
};

}   // namespace app
