// The frame of an answer field: a thicker primary-blue outline while its
// field has the focus, the plain line colour otherwise, so the student sees
// where the typing goes.
#pragma once

#include "engine/Components.h"
#include "engine/Design.h"

namespace app {

class MolduraCampo : public engine::Controller<MolduraCampo> {
public:
    static void describe(engine::ControllerBuilder<MolduraCampo>& b);

    engine::NodeRef Campo;   // the node with the InputField

    void on_update(double dt) override;

private:
    bool m_focado { false };
    bool m_iniciado { false };
};

}   // namespace app
