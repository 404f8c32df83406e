/*
 * Hands a tap on the box to the open score screen, together with the position, percentage and name
 * that the box carries; when no Score is on screen the tap does nothing.
 */
#include "app/lesson/BoxProgressoLesson.h"

#include "app/lesson/Score.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

namespace app {

AULA_CONTROLLER(BoxProgressoLesson);

void BoxProgressoLesson::describe(engine::ControllerBuilder<BoxProgressoLesson>& b)
{
    b.value("ID", &BoxProgressoLesson::ID)
        .value("StrPorcentagem", &BoxProgressoLesson::StrPorcentagem)
        .value("StrLesson", &BoxProgressoLesson::StrLesson);
    b.op("Clique", &BoxProgressoLesson::Clique);
}

void BoxProgressoLesson::Clique()
{
    if (Score* s = engine::Engine::current().screens().find_single<Score>())
        s->CliqueBtnLesson(ID, StrPorcentagem, StrLesson);
}

}   // namespace app
