// Activity type 12: a text multiple choice against the clock, on the
// question base. Each question shows its text, one answer button per answer
// (made for the question, in a random order) and a 15-second countdown. The
// first answer of the record is the right one; a countdown that reaches zero
// counts as a wrong answer. After a first wrong answer the countdown goes on
// from where it was; after a first time-out it starts again from 15. Judging
// keeps its own callback: the countdown moves on before the question does.
//
// Sections: records · bound fields · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"
#include "app/activities/Contagem.h"

namespace app {

// ---------------------------------------------------------------- records
using InfoGameTipo12 = InfoGameTipo1;

class Game_Tipo12 : public AtividadeQuestao<Game_Tipo12, InfoGameTipo12> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo12>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;    // the answer buttons of the question
    engine::NodeRef BtnResp;      // template of one answer button
    engine::NodeRef CampoCrono;   // the seconds left (carries the countdown)

    static constexpr int k_tempoCrono = 15;

    // ------------------------------------------------------------ operations
    // A press on answer button `btn`; none: the countdown ran out.
    void TestarAcerto(engine::Node* btn);

    int TempoCrono() const { return crono ? crono->Valor() : 0; }
    bool ZerouTempo() const { return zerouTempo; }

protected:
    // ------------------------------------------------------------ steps
    void PreparaCampos() override;
    void PreencheLista() override;
    void LimpaQuestao() override;
    void MostraQuestao(const InfoGameTipo12& q) override;

private:
    void ProxRodada(bool terminou);

    // ------------------------------------------------------------ own state
    Contagem* crono { nullptr };
    bool zerouTempo { false };
};

}   // namespace app
