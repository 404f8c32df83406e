// The design sample's controller: a tool screen, not part of the lessons. It
// lets tests/assets/SampleApp.json (every built-in component on one screen)
// be opened and driven in the real app by a script: a button counts its
// taps, a field's text is echoed, and a dropped piece says whether it landed
// on its target.
#pragma once

#include "engine/Design.h"

#include <string>

namespace app {

class Amostra : public engine::Controller<Amostra> {
public:
    static void describe(engine::ControllerBuilder<Amostra>& b);

    engine::NodeRef Mensagem;   // a Text: taps and drops are told here
    engine::NodeRef Eco;        // a Text: what was typed
    engine::NodeRef Alvo;       // the piece's target

    // Bound to a button: "Toques: N".
    void Tocar();
    // Bound to a field's value-changed event.
    void Ecoar(std::string texto);
    // Bound to the piece's drag end, with the piece as argument.
    void Soltar(engine::Node* peca);

    int toques { 0 };

private:
    void Escreve(const engine::NodeRef& alvo, std::string texto);
};

}   // namespace app
