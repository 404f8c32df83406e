#include "app/server/GiraCarregando.h"

#include "engine/Engine.h"

namespace app {

AULA_CONTROLLER(GiraCarregando);

void GiraCarregando::describe(engine::ControllerBuilder<GiraCarregando>& b)
{
    b.value("segundos_por_volta", &GiraCarregando::segundos_por_volta);
}

void GiraCarregando::gira()
{
    auto& tweens = engine::Engine::current().tweens();
    if (m_tween)
        tweens.cancel(m_tween);
    node()->rect().rotation = 0;
    // The next turn starts from the node, not from `this`: the tween may
    // outlive a hidden spinner by one sweep.
    engine::NodeRef alvo(node());
    m_tween = tweens.to(*node(), engine::TweenProp::Rotation, { 360, 0 }, segundos_por_volta, engine::Ease::Linear, [alvo] {
        if (!alvo || !alvo->shown_in_tree())
            return;
        if (auto* g = alvo->get<GiraCarregando>())
            g->gira();
    });
}

void GiraCarregando::on_hidden()
{
    if (m_tween)
        engine::Engine::current().tweens().cancel(m_tween);
    m_tween = 0;
}

}   // namespace app
