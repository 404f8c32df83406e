/*
 * Keeps one process-wide tally of files and, after each change, rewrites the text of the
 * ContagemDownload found on screen. Waking a new controller sets the tally back to zero.
 */
#include "app/lesson/ContagemDownload.h"

#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <algorithm>

namespace app {

AULA_CONTROLLER(ContagemDownload);

int ContagemDownload::s_total = 0;
int ContagemDownload::s_reservado = 0;
int ContagemDownload::s_feitos = 0;

void ContagemDownload::describe(engine::ControllerBuilder<ContagemDownload>&) { }

void ContagemDownload::on_awake()
{
    // A new lesson screen: a new activity and its own files.
    s_total = 0;
    s_reservado = 0;
    s_feitos = 0;
}

void ContagemDownload::Reserva(int quantidade)
{
    // Counted on top of the files already finished: 2 finished and 5 reserved give 7, and Total
    // takes this or the announced sum, whichever is larger.
    s_reservado = s_feitos + quantidade;
    Mostra();
}

void ContagemDownload::Anuncia(int quantidade)
{
    if (quantidade <= 0)
        return;
    s_total += quantidade;
    Mostra();
}

void ContagemDownload::Terminou()
{
    if (s_feitos < Total())
        ++s_feitos;
    Mostra();
}

std::string ContagemDownload::Texto()
{
    // With all 12 files finished the next would be 13, so the number is held at the total.
    int atual = std::min(s_feitos + 1, Total());
    return "Baixando " + std::to_string(atual) + " de " + std::to_string(Total());
}

void ContagemDownload::Mostra()
{
    auto* e = engine::Engine::current_or_null();
    auto* c = e ? e->screens().find_single<ContagemDownload>() : nullptr;
    if (!c || Total() <= 0)
        return;
    if (auto* t = c->node()->get<engine::Text>())
        t->set_text(Texto());
}

}   // namespace app
