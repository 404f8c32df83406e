// Activity type 24: a countdown, then questions with fixed answers. When
// the activity opens, and again before a redo, a countdown runs with the
// question and the buttons hidden (IniciaQuestoes); at zero the buttons come
// and the questions begin. Each question shows its text and plays its
// recording with the gate closed; the right button is the one whose fixed
// label is the record's first answer item.
//
// Sections: records · bound fields · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
using InfoGameTipo24 = InfoGameTipo1;

class Game_Tipo24 : public AtividadeQuestao<Game_Tipo24, InfoGameTipo24> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo24>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;
    engine::NodeRef BoxCrono;
    engine::NodeRef CampoPergunta;
    engine::NodeRef CampoCrono;

    static constexpr double k_pausa = 1.0;

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn);

protected:
    // ------------------------------------------------------------ steps
    void PreparaCampos() override;
    void PreencheLista() override;
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override { return BaixaGravacoesEm(lista, &InfoGameTipo24::Audio); }
    void IniciaQuestoes() override;
    void MostraQuestao(const InfoGameTipo24& q) override;

private:
    void fimContagem();

    // ------------------------------------------------------------ own state
    int tempoCronoInicial { 0 };
};

}   // namespace app
