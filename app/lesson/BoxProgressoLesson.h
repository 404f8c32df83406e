// One lesson box of the score screen: it carries the lesson's position, its
// percentage as shown and its name, and opens that lesson's question list.
#pragma once

#include "engine/Design.h"

#include <cstdint>
#include <string>

namespace app {

class BoxProgressoLesson : public engine::Controller<BoxProgressoLesson> {
public:
    static void describe(engine::ControllerBuilder<BoxProgressoLesson>& b);

    int32_t ID { 0 };             // position of the lesson in the book entry's ListaRodada
    std::string StrPorcentagem;   // as shown, e.g. "67%"
    std::string StrLesson;

    // Bound to the box's button: the score screen shows this lesson's questions.
    void Clique();
};

}   // namespace app
