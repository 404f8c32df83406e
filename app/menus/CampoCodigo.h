// On a book-code input field: whatever is typed is shown in capital letters
// at once (the codes are printed that way in the books).
#pragma once

#include "engine/Design.h"

namespace app {

class CampoCodigo : public engine::Controller<CampoCodigo> {
public:
    static void describe(engine::ControllerBuilder<CampoCodigo>& b);

    // Bound to the field's value-changed event.
    void OnValueChange();
};

} // namespace app
