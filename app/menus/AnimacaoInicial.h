// The intro screen's panel: each time it is shown, the logo grows in and
// the subtitle fades in, camera permission is asked for, and after 4 seconds
// the main menu is loaded (1 more second under the loading overlay).
#pragma once

#include "engine/Design.h"
#include "engine/Task.h"

namespace app {

class AnimacaoInicial : public engine::Controller<AnimacaoInicial> {
public:
    static void describe(engine::ControllerBuilder<AnimacaoInicial>& b);

    // What the animation moves (either may be left out of the design).
    engine::NodeRef Logo;
    engine::NodeRef Subtitulo;

    static constexpr double k_tempoMenu = 4.0;

    void on_shown() override;

private:
    void anima();
    engine::Task<> tempoMenu();
    engine::Task<> tempoSubtitulo();
};

}   // namespace app
