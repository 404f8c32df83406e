// A countdown shown as two digits on a text element (activity types 12, 20
// and 24): a start value, one tick a second, an action at zero, and pauses.
//
// It sits on the text node it writes to. While that node is hidden (the
// score screen hides the lesson's panels) the countdown stands still and
// goes on, with the rest of the second under way, once it is shown again:
// a time-out the student cannot see does not happen. In its last seconds
// the digits (and the frame, when one is bound) turn red.
#pragma once

#include "engine/Components.h"
#include "engine/Design.h"
#include "engine/Task.h"

#include <functional>
#include <string>

namespace app {

class Contagem : public engine::Controller<Contagem> {
public:
    static void describe(engine::ControllerBuilder<Contagem>& b);

    // ------------------------------------------------------------ settings
    int SegundosFinais { 5 };        // red from this value down
    engine::NodeRef Moldura;         // optional: a Shape whose outline turns red too
    std::function<void()> AoZerar;   // runs once the value reaches 0

    // ------------------------------------------------------------ operations
    // The value, shown, and ticking.
    void Inicia(int valor);
    // The value only; the display keeps what it shows until the next tick.
    void Define(int valor) { m_valor = valor; }
    void Mostra();
    // Ticks from the current value, a whole second to the first tick.
    void Continua();
    // No more ticks; the second under way is dropped.
    void Para();
    // Stands still, keeping the second under way; Retoma goes on from there.
    void Pausa();
    void Retoma();

    int Valor() const { return m_valor; }
    bool Correndo() const { return m_correndo; }
    bool Pausado() const { return m_pausado; }

    // "15", "09", "00": at least two digits, a "0" in front below 10.
    static std::string DoisDigitos(int valor);

    // The countdown on `n`, made there when the design has none.
    static Contagem* De(engine::Node* n);

    void on_awake() override;
    void on_shown() override { agenda(); }
    void on_hidden() override { guarda(); }

private:
    void agenda();
    void guarda();
    engine::Task<> tique(double primeiro);

    int m_valor { 0 };
    bool m_correndo { false };
    bool m_pausado { false };
    bool m_coresLidas { false };
    engine::Color m_corTexto {};
    engine::Color m_corMoldura {};
    double m_inicioSegundo { 0 };
    double m_restoSegundo { 1 };
    engine::TaskId m_tarefa { 0 };
};

}   // namespace app
