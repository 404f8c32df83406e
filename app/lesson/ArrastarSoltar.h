// A piece that follows a drag and reports when it was dropped onto an
// answer place.
//
// Sections: ArrastarSoltar · AlvoSoltar (tap-to-place)
//
// The drop needs no hit test of its own: at the end of a drag the piece
// jumps back to where the drag began, and when that jump takes it out of a
// trigger area tagged "Colisor" while no drag is moving it, the engine's
// trigger check reports the exit and the piece fires EventoSoltar. The piece
// node carries a Collider; answer places carry a TriggerArea.
//
// Tap-to-place, for playing without dragging: a Button on the piece calls
// Selecionar (the piece takes the selected colours, in place and at its own
// size; only a moving finger lifts it), a Button on the answer place calls
// AlvoSoltar.ReceberPeca. The piece is then put over the place for one
// trigger check and brought back exactly as a drag would, so the drop
// reaches the activity through the same exit and the same EventoSoltar.
#pragma once

#include "engine/Design.h"
#include "engine/Task.h"

#include <cstdint>

namespace app {

// ---------------------------------------------------------------- ArrastarSoltar
class ArrastarSoltar : public engine::Controller<ArrastarSoltar> {
public:
    static constexpr const char* TagColisor = "Colisor";

    static void describe(engine::ControllerBuilder<ArrastarSoltar>&);

    bool somenteY { false };
    float XFixo { 0 };   // window pixels per drag step when somenteY
    engine::NodeRef Volta;
    engine::Event<> EventoSoltar;
    engine::Event<> EventoTocarSom;
    bool BloqueiaArrastar { false };
    bool SegueCursor { false };
    bool FicaPosicao { false };
    int32_t ID { 0 };

    void TocarSom();

    // Tap-to-place: selects this piece (tapping it again lets it go).
    void Selecionar();
    // The piece selected by a tap, if it is still there.
    static ArrastarSoltar* Selecionada();
    static void Deselecionar();
    // Drops the selected piece onto `area` (a "Colisor" trigger area) as a
    // drag released there would. False when there is nothing to drop.
    static bool PousarSelecionada(engine::Node& area);

    void on_awake() override;
    void on_start() override;
    // Not while a tap-placed piece is over its answer place.
    bool wants_drag() const override { return enabled() && !pousando; }
    void on_drag_begin(engine::Vec2 pointer) override;
    void on_drag(engine::Vec2 pointer, engine::Vec2 delta) override;
    void on_drag_end(engine::Vec2 pointer) override;
    void on_trigger_exit(engine::Node& area) override;

private:
    void ajustaVolta();
    void levanta(bool);
    void destaca(bool);
    void voltaAoInicio();
    engine::Task<> pousa(engine::NodeRef area);

    engine::Vec2 posIni {};
    bool arrastando { false };
    bool levantada { false };
    bool pousando { false };
    engine::Vec2 escalaAntes { 1, 1 };
    bool destacada { false };
    engine::Color corAntes {};
    engine::Color contornoAntes {};
    float larguraAntes { 0 };
};

// ---------------------------------------------------------------- AlvoSoltar
// On an answer place (a node with a TriggerArea tagged "Colisor"): its
// Button calls ReceberPeca to drop the selected piece here.
class AlvoSoltar : public engine::Controller<AlvoSoltar> {
public:
    static void describe(engine::ControllerBuilder<AlvoSoltar>&);
    void ReceberPeca();
};

}   // namespace app
