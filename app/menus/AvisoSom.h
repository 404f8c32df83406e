// A notice on the main menu when the device has no sound output: the
// recordings of the listening activities would play in silence. It shows
// once per run, the first time the menu opens, and goes away after a few
// seconds or when tapped.
#pragma once

#include "engine/Design.h"
#include "engine/Task.h"

namespace app {

class AvisoSom : public engine::Controller<AvisoSom> {
public:
    static void describe(engine::ControllerBuilder<AvisoSom>& b);

    static constexpr const char* k_aviso = "Nenhum dispositivo de som encontrado. As gravações não serão ouvidas.";
    static constexpr double k_tempo = 6.0;

    // The banner's own button.
    void Fecha();

    void on_awake() override;

    // A new run (tests).
    static void ValoresIniciais() { s_avisou = false; }

private:
    engine::Task<> tempoFecha();
    static bool s_avisou;
};

}   // namespace app
