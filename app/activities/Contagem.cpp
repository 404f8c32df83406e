/*
 * Runs a countdown with at most one tick task, held in m_tarefa. agenda starts that task only
 * while the countdown is running, not paused and its node is shown; guarda stops it and keeps what
 * was left of the second. Pausing and hiding share this pair, so either one alone holds the
 * countdown, and it resumes only when both have ended.
 */
#include "app/activities/Contagem.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace app {

AULA_CONTROLLER(Contagem);

void Contagem::describe(engine::ControllerBuilder<Contagem>& b)
{
    b.value("SegundosFinais", &Contagem::SegundosFinais).field("Moldura", &Contagem::Moldura);
}

namespace {
// The wrong-answer red of the app's palette.
constexpr engine::Color k_vermelho { 0xE0, 0x4A, 0x3F, 255 };
}

std::string Contagem::DoisDigitos(int valor)
{
    std::string s = std::to_string(valor);
    return valor >= 0 && valor <= 9 ? "0" + s : s;
}

Contagem* Contagem::De(engine::Node* n)
{
    if (!n)
        return nullptr;
    if (auto* c = n->get<Contagem>())
        return c;
    auto* c = n->add<Contagem>();
    c->on_awake();
    return c;
}

void Contagem::on_awake()
{
    // Read once: a later read could take the red of the last seconds for the normal colour.
    if (m_coresLidas)
        return;
    m_coresLidas = true;
    if (auto* t = node()->get<engine::Text>())
        m_corTexto = t->color();
    if (auto* s = Moldura ? Moldura->get<engine::Shape>() : nullptr)
        m_corMoldura = s->outline();
}

void Contagem::Mostra()
{
    bool finais = m_valor <= SegundosFinais;
    if (auto* t = node()->get<engine::Text>()) {
        t->set_color(finais ? k_vermelho : m_corTexto);
        t->set_text(DoisDigitos(m_valor));
    }
    if (auto* s = Moldura ? Moldura->get<engine::Shape>() : nullptr)
        s->set_outline(finais ? k_vermelho : m_corMoldura);
}

void Contagem::Inicia(int valor)
{
    Define(valor);
    Mostra();
    Continua();
}

void Contagem::Continua()
{
    // A pause is not lifted here: agenda starts nothing until Retoma.
    m_correndo = true;
    m_restoSegundo = 1;
    agenda();
}

void Contagem::Para()
{
    m_correndo = false;
    if (m_tarefa)
        engine::Engine::current().tasks().stop(m_tarefa);
    m_tarefa = 0;
}

void Contagem::Pausa()
{
    if (m_pausado)
        return;
    guarda();
    m_pausado = true;
}

void Contagem::Retoma()
{
    if (!m_pausado)
        return;
    m_pausado = false;
    agenda();
}

void Contagem::agenda()
{
    auto& e = engine::Engine::current();
    if (m_tarefa)
        e.tasks().stop(m_tarefa);
    m_tarefa = 0;
    if (!m_correndo || m_pausado || !node() || !node()->shown_in_tree())
        return;
    m_inicioSegundo = e.time();
    m_tarefa = start(tique(m_restoSegundo));
}

void Contagem::guarda()
{
    if (!m_tarefa)
        return;
    auto& e = engine::Engine::current();
    // With a full second begun at 10.0 and a stop at 10.3, 0.7 is kept for the next agenda.
    m_restoSegundo = std::max(0.0, m_restoSegundo - (e.time() - m_inicioSegundo));
    e.tasks().stop(m_tarefa);
    m_tarefa = 0;
}

engine::Task<> Contagem::tique(double primeiro)
{
    double devido = engine::Engine::current().time() + primeiro;   // the next tick
    co_await engine::wait_seconds(primeiro);
    for (;;) {
        // A late wake-up (a stalled machine) takes every second that passed.
        double agora = engine::Engine::current().time();
        // Due at 11 and woken at 13.2: 1 + floor(2.2) = 3 steps, then devido becomes 14 and the
        // wait is 0.8, so delays don't add up. The 1e-6 absorbs rounding in the times.
        int passos = 1 + std::max(0, static_cast<int>(std::floor(agora - devido + 1e-6)));
        m_valor = std::max(0, m_valor - passos);
        Mostra();
        if (m_valor == 0) {
            // The action may start the countdown again: this task is done.
            m_correndo = false;
            // Cleared before AoZerar, so an Inicia called from it doesn't stop the task that is
            // still running it.
            m_tarefa = 0;
            if (AoZerar)
                AoZerar();
            co_return;
        }
        devido += passos;
        m_inicioSegundo = devido - 1;
        m_restoSegundo = 1;
        co_await engine::wait_seconds(devido - agora);
    }
}

}   // namespace app
