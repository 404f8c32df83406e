// The QR reader screen's panels: the camera panel and the typing panel, and
// the typed code's way to book code verification.
#pragma once

#include "engine/Design.h"
#include "engine/Task.h"

#include <string>
#include <vector>

namespace app {

class QRCode : public engine::Controller<QRCode> {
public:
    static void describe(engine::ControllerBuilder<QRCode>& b);

    std::vector<engine::NodeRef> ListaCanvas;   // 0 camera panel, 1 typing panel

    // Camera to typing and back; decoding stops while typing.
    void DigitarCod();
    // The typing panel in front (the camera panel hidden), as it is.
    void MostraDigitar();
    void VoltarMenu();
    // Sends the field's code, even an empty one.
    void VerificarQRCode(engine::Node* campoInput);

    void on_awake() override;

private:
};

}   // namespace app
