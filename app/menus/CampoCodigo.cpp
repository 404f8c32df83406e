#include "app/menus/CampoCodigo.h"

#include "app/server/Texto.h"

namespace app {

AULA_CONTROLLER(CampoCodigo);

void CampoCodigo::describe(engine::ControllerBuilder<CampoCodigo>& b)
{
    b.op("OnValueChange", &CampoCodigo::OnValueChange);
}

void CampoCodigo::OnValueChange()
{
    auto* campo = node()->get<engine::InputField>();
    if (!campo)
        return;
    std::string maiusculas = MaiusculasUnicode(campo->text());
    // Setting the text fires the event once more; that second call finds
    // nothing left to change, so it stops there.
    if (maiusculas != campo->text())
        campo->set_text(std::move(maiusculas));
}

} // namespace app
