// Screen fitting: two components that pick the screen scaler's match value
// (0 fit the design's width, 1 fit its height) from the device's screen when
// their screen opens. A rotation while the screen is open is not followed.
#pragma once

#include "engine/Design.h"
#include "engine/Services.h"

#include <optional>

namespace app {

// By the screen's proportions; acts on the nearest enclosing canvas.
class AjustaCanvas : public engine::Controller<AjustaCanvas> {
public:
    enum class Layout {
        Horizontal = 0,
        Vertical = 1,
    };
    static void describe(engine::ControllerBuilder<AjustaCanvas>& b);

    int layout { static_cast<int>(Layout::Vertical) };   // an AjustaCanvas::Layout

    // The match value for a screen of `largura` x `altura` pixels whose
    // proportions have the label `ratio`; none: keep the designed one.
    static std::optional<float> Match(Layout, float largura, float altura, const std::string& ratio);

    void on_awake() override;
};

// By the orientation and the screen's resolution, on the canvas CanvasGame.
class ajustaCanvas : public engine::Controller<ajustaCanvas> {
public:
    static void describe(engine::ControllerBuilder<ajustaCanvas>& b);

    engine::NodeRef CanvasGame;

    // Whole-number divisions of the resolution (0 when dividing by zero);
    // none for an orientation that changes nothing.
    static std::optional<float> Match(engine::Orientation, int w, int h);

    void on_awake() override;
};

}   // namespace app
