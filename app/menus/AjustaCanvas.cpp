/*
 * Both components work the same way on awake: read the screen, let a static Match choose a value,
 * and have aplica set it on a ScreenScaler. An empty result leaves the scaler as it was. The Match
 * functions depend only on their arguments, so they can be checked without a screen.
 */
#include "app/menus/AjustaCanvas.h"

#include "app/server/ControleInfos.h"
#include "engine/Engine.h"

namespace app {

namespace {
// The screen in pixels, as the device reports it (the window without one).
engine::Vec2 tela()
{
    auto& e = engine::Engine::current();
    return e.services().device ? e.services().device->screen_size() : e.viewport();
}

// The search starts at the node itself and goes up through its parents; null if none has a scaler.
engine::ScreenScaler* canvas_de(engine::Node* n)
{
    for (; n; n = n->parent())
        if (auto* s = n->get<engine::ScreenScaler>())
            return s;
    return nullptr;
}

void aplica(engine::ScreenScaler* s, std::optional<float> match)
{
    if (!s || !match)
        return;
    s->set_match(*match);
}
}

// ---------------------------------------------------------------- AjustaCanvas
AULA_CONTROLLER(AjustaCanvas);

void AjustaCanvas::describe(engine::ControllerBuilder<AjustaCanvas>& b)
{
    b.value("layout", &AjustaCanvas::layout);
}

std::optional<float> AjustaCanvas::Match(Layout l, float largura, float altura, const std::string& ratio)
{
    // Vertical looks only at the label, Horizontal only at the pixels: 2000x1000 gives 1, while
    // 1920x1080 falls short of 2160 and gives none.
    if (l == Layout::Vertical)
        return (ratio == "4:3" || ratio == "5:3") ? std::optional<float>(1.0f) : std::nullopt;
    return largura >= 2 * altura ? std::optional<float>(1.0f) : std::nullopt;
}

void AjustaCanvas::on_awake()
{
    engine::Vec2 t = tela();
    // Every value other than Horizontal, even one outside the enum, is taken as Vertical.
    auto l = layout == static_cast<int>(Layout::Horizontal) ? Layout::Horizontal : Layout::Vertical;
    // The label is asked for in both layouts: it leaves its debug line.
    std::string ratio = ControleInfos::RetornaRatioScreen();
    aplica(canvas_de(node()), Match(l, t.x, t.y, ratio));
}

// ---------------------------------------------------------------- ajustaCanvas
AULA_CONTROLLER(ajustaCanvas);

void ajustaCanvas::describe(engine::ControllerBuilder<ajustaCanvas>& b)
{
    b.field("CanvasGame", &ajustaCanvas::CanvasGame);
}

std::optional<float> ajustaCanvas::Match(engine::Orientation o, int w, int h)
{
    // The fraction is dropped, so 1920x1080 gives 1 and a match of 0, and 2160x1080 gives 2 and a
    // match of 1.
    auto divide = [](int a, int b) { return b == 0 ? 0 : a / b; };
    switch (o) {
    case engine::Orientation::LandscapeLeft:
        return divide(w, h) > 1 ? 1.0f : 0.0f;
    case engine::Orientation::Portrait:
        // Very tall screens fit the width.
        return divide(h, w) >= 2 ? 0.0f : 1.0f;
    default:
        return std::nullopt;
    }
}

void ajustaCanvas::on_awake()
{
    auto& e = engine::Engine::current();
    engine::Vec2 t = tela();
    auto o = e.services().device ? e.services().device->orientation() : engine::Orientation::Portrait;
    // Only this node's own scaler is used; unlike AjustaCanvas, parents are not searched.
    engine::Node* alvo = CanvasGame ? CanvasGame.get() : node();
    aplica(alvo->get<engine::ScreenScaler>(), Match(o, static_cast<int>(t.x), static_cast<int>(t.y)));
}

}   // namespace app
