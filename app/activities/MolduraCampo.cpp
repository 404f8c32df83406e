/*
 * Restyles the frame's shape when the bound field gains or loses the focus. The focus is polled on
 * each update and compared with the last state seen, so the shape is written only on a change.
 */
#include "app/activities/MolduraCampo.h"

namespace app {

AULA_CONTROLLER(MolduraCampo);

void MolduraCampo::describe(engine::ControllerBuilder<MolduraCampo>& b) { b.field("Campo", &MolduraCampo::Campo); }

namespace {
constexpr engine::Color k_linha { 0xDD, 0xE2, 0xE8, 255 };
constexpr engine::Color k_primaria { 0x1F, 0x4E, 0x9E, 255 };
constexpr engine::Color k_fundo { 0xF7, 0xF9, 0xFC, 255 };
constexpr engine::Color k_fundoFoco { 0xFF, 0xFF, 0xFF, 255 };
}

void MolduraCampo::on_update(double)
{
    // Without a bound node or an input field the frame counts as unfocused and gets the plain
    // look.
    auto* f = Campo ? Campo->get<engine::InputField>() : nullptr;
    bool focado = f && f->focused();
    // The first update passes even when unfocused, since m_focado starts false and the plain look
    // would otherwise not be applied.
    if (m_iniciado && focado == m_focado)
        return;
    m_iniciado = true;
    m_focado = focado;
    if (auto* s = node()->get<engine::Shape>()) {
        s->set_outline(focado ? k_primaria : k_linha);
        s->set_outline_width(focado ? 4 : 2);
        s->set_fill(focado ? k_fundoFoco : k_fundo);
    }
}

}   // namespace app
