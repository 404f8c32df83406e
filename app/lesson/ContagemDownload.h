// The loading panel's count of the activity's media files: a text that
// reads "Baixando 3 de 12" while the third of twelve recordings and
// pictures downloads. Every download chain announces its files and each
// one it finished; the count starts again with every lesson screen.
#pragma once

#include "engine/Design.h"

#include <string>

namespace app {

class ContagemDownload : public engine::Controller<ContagemDownload> {
public:
    static void describe(engine::ControllerBuilder<ContagemDownload>& b);

    // A chain is about to fetch `quantidade` more files.
    static void Anuncia(int quantidade);
    // An activity that knows all its files before its first chain: the
    // total shows `quantidade` at once instead of growing chain by chain.
    static void Reserva(int quantidade);
    // One file answered, arrived or not.
    static void Terminou();
    static int Total() { return s_total > s_reservado ? s_total : s_reservado; }
    static int Feitos() { return s_feitos; }
    // "Baixando N de T" for the file under way (N never above T).
    static std::string Texto();

    void on_awake() override;

private:
    static void Mostra();
    static int s_total;   // announced by the chains
    static int s_reservado;
    static int s_feitos;
};

}   // namespace app
