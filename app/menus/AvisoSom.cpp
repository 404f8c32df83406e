/*
 * Decides on awake whether its own node is shown as a notice, and if so starts a timer that closes
 * it through Fecha.
 */
#include "app/menus/AvisoSom.h"

#include "app/server/ControleInfos.h"
#include "engine/Components.h"
#include "engine/Engine.h"

namespace app {

AULA_CONTROLLER(AvisoSom);

bool AvisoSom::s_avisou = false;

void AvisoSom::describe(engine::ControllerBuilder<AvisoSom>& b)
{
    b.op("Fecha", &AvisoSom::Fecha);
}

void AvisoSom::on_awake()
{
    auto& e = engine::Engine::current();
    engine::Audio* audio = e.services().audio;
    // Without an audio service there is no notice either.
    bool avisa = audio && !audio->has_device() && !s_avisou;
    node()->set_shown(avisa);
    if (!avisa)
        return;
    // Set only when the notice appears, so an opening with sound does not use it up.
    s_avisou = true;
    ControleInfos::Debug("Sem dispositivo de som");
    if (auto* t = node()->get_in_children<engine::Text>())
        t->set_text(k_aviso);
    start(tempoFecha());
}

void AvisoSom::Fecha() { node()->set_shown(false); }

engine::Task<> AvisoSom::tempoFecha()
{
    co_await engine::wait_seconds(k_tempo);
    Fecha();
}

}   // namespace app
