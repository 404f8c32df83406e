/*
 * Switches the screen between its camera and typing panels and passes a typed code on for
 * verification. on_awake puts panel 0 in front; after that DigitarCod flips the panels and stops
 * or starts the reader to match. MostraDigitar goes through DigitarCod too, so reader and panels
 * change together.
 */
#include "app/menus/QRCode.h"

#include "app/lesson/ControleLesson.h"
#include "app/menus/CampoCodigo.h"
#include "app/menus/LeitorQRCode.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"
#include "engine/Engine.h"

namespace app {

AULA_CONTROLLER(QRCode);

void QRCode::describe(engine::ControllerBuilder<QRCode>& b)
{
    b.list("ListaCanvas", &QRCode::ListaCanvas);
    b.op("DigitarCod", &QRCode::DigitarCod).op("VoltarMenu", &QRCode::VoltarMenu).op("VerificarQRCode", &QRCode::VerificarQRCode);
}

void QRCode::on_awake()
{
    ControleInfos::LoadSave();
    ControleLesson::LoadSave();
    for (size_t i = 0; i < ListaCanvas.size(); ++i)
        if (engine::Node* p = ListaCanvas[i].get())
            p->set_shown(i == 0);
}

void QRCode::DigitarCod()
{
    engine::Node* camera = ListaCanvas.empty() ? nullptr : ListaCanvas[0].get();
    if (auto* leitor = node()->root()->get_in_children<LeitorQRCode>()) {
        // Tested before the flip below: a camera panel still showing means typing comes next, so
        // the reader stops.
        if (camera && camera->shown())
            leitor->ClickStop();
        else
            leitor->ClickStart();
    }
    for (auto& p : ListaCanvas)
        if (engine::Node* n = p.get())
            n->set_shown(!n->shown());
}

void QRCode::MostraDigitar()
{
    engine::Node* camera = ListaCanvas.empty() ? nullptr : ListaCanvas[0].get();
    // DigitarCod is a toggle, so calling it with the typing panel already in front would bring the
    // camera back.
    if (camera && camera->shown())
        DigitarCod();
}

void QRCode::VoltarMenu()
{
    start(ControleInfos::CarregaCena("MenuPrincipal"));
}

void QRCode::VerificarQRCode(engine::Node* campoInput)
{
    // Even an empty code goes to the server, whose answer is the popup; the
    // field's message line says what was missing meanwhile.
    CampoCodigo::AvisaSeVazio(campoInput);
    auto* campo = campoInput ? campoInput->get<engine::InputField>() : nullptr;
    std::string codigo = campo ? campo->text() : std::string();
    start(ControleInfos::VerificarCodigoOnline(std::move(codigo), false));
}

}   // namespace app
