// The input gate: whether a tap on the lesson counts now.
//
// Every open and every close is a new generation. A wait that will open
// the gate later keeps the generation it started from and opens only if
// the gate is still there: a question shown, a sound played or an answer
// taken in the meantime wins, so a stale wait never reopens a newer question.
#pragma once

#include <cstdint>

namespace app {

class Portao {
public:
    using Geracao = uint64_t;

    bool aberto() const { return m_aberto; }
    // Reads as the plain flag it replaces (tests and scripts wait on it).
    operator bool() const { return m_aberto; }
    Geracao geracao() const { return m_geracao; }

    Geracao abre()
    {
        m_aberto = true;
        return ++m_geracao;
    }
    Geracao fecha()
    {
        m_aberto = false;
        return ++m_geracao;
    }
    // Opens only when nothing opened or closed the gate since `g`; true if it did.
    bool abreSe(Geracao g)
    {
        if (g != m_geracao)
            return false;
        m_aberto = true;
        return true;
    }

private:
    bool m_aberto { false };
    Geracao m_geracao { 0 };
};

}   // namespace app
