/*
 * Lets a piece be put on a target by dragging or by tapping, with the same event at the end of
 * both. A drag stores the start position, moves the piece and sends it back on release;
 * EventoSoltar fires when the piece then leaves a TagColisor area with the drag flag off. For
 * taps, Selecionar keeps one chosen piece in the shared g_selecionada, and AlvoSoltar hands its
 * area to PousarSelecionada. The pousa task then replays a drag's begin, move and end on that
 * piece.
 */
#include "app/lesson/ArrastarSoltar.h"

#include "engine/Components.h"
#include "engine/Engine.h"

#include <algorithm>

namespace app {

namespace {
// The piece picked by a tap, by node: the piece may go away meanwhile.
engine::NodeRef g_selecionada;

constexpr float k_escalaLevantada = 1.1f;
// The look of a piece chosen by a tap (the accent colours).
constexpr engine::Color k_corSelecionada { 0xFF, 0xE3, 0xA3, 0xFF };
constexpr engine::Color k_contornoSelecionado { 0xF5, 0xA5, 0x24, 0xFF };
constexpr float k_larguraSelecionada = 6.0f;
}

// ---------------------------------------------------------------- ArrastarSoltar
void ArrastarSoltar::describe(engine::ControllerBuilder<ArrastarSoltar>& b)
{
    b.value("somenteY", &ArrastarSoltar::somenteY)
        .value("XFixo", &ArrastarSoltar::XFixo)
        .field("Volta", &ArrastarSoltar::Volta)
        .event("EventoSoltar", &ArrastarSoltar::EventoSoltar)
        .event("EventoTocarSom", &ArrastarSoltar::EventoTocarSom)
        .value("BloqueiaArrastar", &ArrastarSoltar::BloqueiaArrastar)
        .value("SegueCursor", &ArrastarSoltar::SegueCursor)
        .value("FicaPosicao", &ArrastarSoltar::FicaPosicao)
        .value("ID", &ArrastarSoltar::ID)
        .op("TocarSom", &ArrastarSoltar::TocarSom)
        .op("Selecionar", &ArrastarSoltar::Selecionar);
}

AULA_CONTROLLER(ArrastarSoltar);

void ArrastarSoltar::ajustaVolta()
{
    // Volta serves as a switch for voltaAoInicio: pointing it at the piece itself turns the return
    // on. With FicaPosicao set it stays as bound, and an empty one leaves the piece where it was
    // dropped.
    if (!FicaPosicao)
        Volta = engine::NodeRef(node());
}

void ArrastarSoltar::on_awake() { ajustaVolta(); }

// A piece copied in code and never awakened still gets its Volta.
void ArrastarSoltar::on_start() { ajustaVolta(); }

void ArrastarSoltar::TocarSom() { engine::fire(EventoTocarSom); }

void ArrastarSoltar::on_drag_begin(engine::Vec2)
{
    // A drag takes over from a tap selection.
    Deselecionar();
    if (!node())
        return;
    node()->bring_to_front();
    // Taken anew for each drag, so the return goes to where this drag began, not to the piece's
    // first place.
    posIni = node()->world_position();
}

void ArrastarSoltar::on_drag(engine::Vec2 pointer, engine::Vec2 delta)
{
    if (BloqueiaArrastar || !node())
        return;
    arrastando = true;
    // Lifted while a finger moves it (a tap-placed piece is not dragged).
    levanta(true);
    engine::Node& n = *node();
    // Following the cursor puts the piece's position on the pointer. Otherwise it moves by the
    // step since the last event, and with somenteY the sideways step is XFixo: a delta of (5, 8)
    // with XFixo 0 moves it by (0, 8).
    if (SegueCursor)
        n.set_world_position(pointer);
    else
        n.set_world_position(n.world_position() + engine::Vec2 { somenteY ? XFixo : delta.x, delta.y });
}

void ArrastarSoltar::voltaAoInicio()
{
    if (Volta && node())
        node()->set_world_position(posIni);
}

void ArrastarSoltar::on_drag_end(engine::Vec2)
{
    // Must be cleared before the return below: on_trigger_exit ignores exits while the flag is
    // set, and the exit caused by the return is the one that reports the drop.
    arrastando = false;
    levanta(false);
    voltaAoInicio();
}

void ArrastarSoltar::on_trigger_exit(engine::Node& area)
{
    if (area.tag() == TagColisor && !arrastando)
        engine::fire(EventoSoltar);
}

// ---------------------------------------------------------------- tap-to-place
void ArrastarSoltar::levanta(bool sim)
{
    // on_drag calls this for every movement. Without the early return the raised scale would be
    // saved as the normal one, and the piece would grow from 1 to 1.1, 1.21 and so on.
    if (!node() || sim == levantada)
        return;
    auto& r = node()->rect();
    if (sim)
        escalaAntes = r.scale;
    r.scale = sim ? escalaAntes * k_escalaLevantada : escalaAntes;
    levantada = sim;
}

void ArrastarSoltar::destaca(bool sim)
{
    auto* forma = node() ? node()->get<engine::Shape>() : nullptr;
    // Repeating the same state does nothing, so the accent colours are never saved as the piece's
    // own look.
    if (!forma || sim == destacada)
        return;
    if (sim) {
        corAntes = forma->fill();
        contornoAntes = forma->outline();
        larguraAntes = forma->outline_width();
        forma->set_fill(k_corSelecionada);
        forma->set_outline(k_contornoSelecionado);
        // Never thinner than before: a width of 2 becomes 6, a width of 8 stays 8.
        forma->set_outline_width(std::max(larguraAntes, k_larguraSelecionada));
    } else {
        forma->set_fill(corAntes);
        forma->set_outline(contornoAntes);
        forma->set_outline_width(larguraAntes);
    }
    destacada = sim;
}

ArrastarSoltar* ArrastarSoltar::Selecionada()
{
    // Looked up again on each call, so a piece that has gone away or been disabled counts as no
    // selection.
    engine::Node* n = g_selecionada.get();
    auto* p = n ? n->get<ArrastarSoltar>() : nullptr;
    return p && p->enabled() ? p : nullptr;
}

void ArrastarSoltar::Deselecionar()
{
    if (engine::Node* n = g_selecionada.get())
        if (auto* p = n->get<ArrastarSoltar>())
            p->destaca(false);
    g_selecionada = engine::NodeRef();
}

void ArrastarSoltar::Selecionar()
{
    // Read before Deselecionar empties the selection. A second tap on the chosen piece then only
    // drops the choice.
    bool era = g_selecionada.get() == node();
    Deselecionar();
    // A piece still landing cannot be chosen again, which keeps a second landing from starting
    // over the first.
    if (era || !enabled() || pousando || !node() || !node()->shown_in_tree())
        return;
    g_selecionada = engine::NodeRef(node());
    destaca(true);
}

bool ArrastarSoltar::PousarSelecionada(engine::Node& area)
{
    ArrastarSoltar* p = Selecionada();
    auto* gatilho = area.get<engine::TriggerArea>();
    // A refused area leaves the selection alone, so the student can still tap another target.
    if (!p || !gatilho || !gatilho->enabled() || area.tag() != TagColisor || !area.shown_in_tree())
        return false;
    // The choice ends before the landing starts, giving the piece its own colours back. The
    // pointer p stays usable because only the shared reference is cleared.
    Deselecionar();
    auto* e = engine::Engine::current_or_null();
    if (!e || !p->node())
        return false;
    e->start(p->node(), p->pousa(engine::NodeRef(&area)), p);
    return true;
}

// What a drag released over the area does, with the piece left there long
// enough for one trigger check to see it.
engine::Task<> ArrastarSoltar::pousa(engine::NodeRef area)
{
    auto& e = engine::Engine::current();
    // Layout is brought up to date first, as the start position and both rectangles are read from
    // it below.
    e.layout();
    on_drag_begin(node()->world_position());
    // A blocked piece stops here without moving, just as on_drag refuses to move it.
    if (BloqueiaArrastar || !area)
        co_return;
    pousando = true;
    // Set before the move, so that leaving another TagColisor area on the way does not count as a
    // drop.
    arrastando = true;
    engine::Node& n = *node();
    // Shifts by the distance between the centres, so the piece lands centred wherever its position
    // point lies. With centres at (100, 50) and (300, 80) it moves by (200, 30).
    n.set_world_position(n.world_position() + (area->world_rect().centre() - n.world_rect().centre()));
    // The first wait may end before this frame's trigger check, the second
    // ends after it.
    co_await engine::next_frame();
    co_await engine::next_frame();
    pousando = false;
    // Ends like a released drag: the flag goes off and, with Volta set, the piece jumps back out
    // of the area, which fires EventoSoltar.
    on_drag_end(n.world_position());
}

// ---------------------------------------------------------------- AlvoSoltar
void AlvoSoltar::describe(engine::ControllerBuilder<AlvoSoltar>& b) { b.op("ReceberPeca", &AlvoSoltar::ReceberPeca); }

AULA_CONTROLLER(AlvoSoltar);

// The result is dropped: a tap with no piece chosen, or on an area that cannot take one, does
// nothing.
void AlvoSoltar::ReceberPeca()
{
    if (node())
        ArrastarSoltar::PousarSelecionada(*node());
}

}   // namespace app
