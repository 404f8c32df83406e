/*
 * Each showing starts over: on_shown stops the running tasks, anima puts logo and subtitle back to
 * their starting state, and two tasks then wait for the subtitle and the menu. anima comes before
 * the tasks so that the subtitle fades in from opacity 0.
 */
#include "app/menus/AnimacaoInicial.h"

#include "app/server/ControleInfos.h"
#include "engine/Engine.h"
#include "engine/Tweens.h"

namespace app {

AULA_CONTROLLER(AnimacaoInicial);

void AnimacaoInicial::describe(engine::ControllerBuilder<AnimacaoInicial>& b)
{
    b.field("Logo", &AnimacaoInicial::Logo);
    b.field("Subtitulo", &AnimacaoInicial::Subtitulo);
}

void AnimacaoInicial::on_shown()
{
    auto& e = engine::Engine::current();
    // Shown again: one countdown, not two.
    stop_tasks();
    anima();
    start_while_shown(tempoMenu());
    start_while_shown(tempoSubtitulo());
    // Not awaited: the QR reader relies on it having been granted by then.
    if (auto* device = e.services().device)
        device->request_camera_permission();
}

void AnimacaoInicial::anima()
{
    auto& tweens = engine::Engine::current().tweens();
    if (engine::Node* logo = Logo.get()) {
        // A tween left from an earlier showing would otherwise overwrite the values reset here.
        tweens.cancel_all(*logo);
        logo->rect().scale = { 0.35f, 0.35f };
        logo->set_opacity(0);
        // OutBack goes a little past full size before settling. The opacity takes half the time,
        // so the logo is opaque by then.
        tweens.to(*logo, engine::TweenProp::Scale, { 1, 1 }, 0.9, engine::Ease::OutBack);
        tweens.to(*logo, engine::TweenProp::Opacity, { 1, 0 }, 0.45, engine::Ease::OutQuad);
    }
    if (engine::Node* sub = Subtitulo.get()) {
        tweens.cancel_all(*sub);
        sub->set_opacity(0);
    }
}

// The fade runs from 0.7 to 1.5 seconds, well inside the 4 seconds before the menu loads.
engine::Task<> AnimacaoInicial::tempoSubtitulo()
{
    co_await engine::wait_seconds(0.7);
    if (engine::Node* sub = Subtitulo.get())
        engine::Engine::current().tweens().to(*sub, engine::TweenProp::Opacity, { 1, 0 }, 0.8, engine::Ease::InOutSine);
}

engine::Task<> AnimacaoInicial::tempoMenu()
{
    co_await engine::wait_seconds(k_tempoMenu);
    auto carrega = ControleInfos::CarregaCena("MenuPrincipal");
    co_await carrega;
}

}   // namespace app
