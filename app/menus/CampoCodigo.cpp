/*
 * Reacts to edits of the input field on its own node and keeps the message line in step:
 * OnValueChange clears it and AvisaSeVazio fills it.
 */
#include "app/menus/CampoCodigo.h"

#include "app/server/Texto.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(CampoCodigo);

void CampoCodigo::describe(engine::ControllerBuilder<CampoCodigo>& b)
{
    b.field("CampoMsg", &CampoCodigo::CampoMsg);
    b.op("OnValueChange", &CampoCodigo::OnValueChange);
}

namespace {
void EscreveMsg(const engine::NodeRef& msg, std::string texto)
{
    if (auto* t = msg ? msg->get<engine::Text>() : nullptr)
        if (t->text() != texto)
            t->set_text(std::move(texto));
}
}

void CampoCodigo::OnValueChange()
{
    auto* campo = node()->get<engine::InputField>();
    if (!campo)
        return;
    // Only real text clears the message; emptying the field leaves it standing.
    if (!campo->text().empty())
        EscreveMsg(CampoMsg, "");
    std::string maiusculas = MaiusculasUnicode(campo->text());
    // Setting the text fires the event once more; that second call finds
    // nothing left to change, so it stops there.
    if (maiusculas != campo->text())
        campo->set_text(std::move(maiusculas));
}

// A null node, or one without an InputField, also counts as empty and returns true.
bool CampoCodigo::AvisaSeVazio(engine::Node* campo)
{
    auto* f = campo ? campo->get<engine::InputField>() : nullptr;
    if (f && !f->text().empty())
        return false;
    if (auto* c = campo ? campo->get<CampoCodigo>() : nullptr)
        EscreveMsg(c->CampoMsg, k_msgVazio);
    return true;
}

}   // namespace app
