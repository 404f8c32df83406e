// Turns its node round and round while it is shown: the spinner of the
// loading overlay.
#pragma once

#include "engine/Design.h"
#include "engine/Tweens.h"

namespace app {

class GiraCarregando : public engine::Controller<GiraCarregando> {
public:
    static void describe(engine::ControllerBuilder<GiraCarregando>& b);

    double segundos_por_volta { 1.0 };

    void on_shown() override { gira(); }
    void on_hidden() override;

private:
    void gira();
    engine::Tweens::Id m_tween { 0 };
};

}   // namespace app
