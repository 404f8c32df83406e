// On a book-code input field: whatever is typed is shown in capital letters
// at once (the codes are printed that way in the books), and a code asked
// for while the field is empty says so in the field's message line.
#pragma once

#include "engine/Design.h"

#include <string>

namespace app {

class CampoCodigo : public engine::Controller<CampoCodigo> {
public:
    static void describe(engine::ControllerBuilder<CampoCodigo>& b);

    static constexpr const char* k_msgVazio = "Digite o código.";

    // Bound with the screen: the text under the field (may be absent).
    engine::NodeRef CampoMsg;

    // Bound to the field's value-changed event; typing clears the message.
    void OnValueChange();

    // True when the field on `campo` is empty; its message line then asks
    // for the code. A field without this component only answers.
    static bool AvisaSeVazio(engine::Node* campo);
};

}   // namespace app
