// Activity type 12: a text multiple choice against the clock. Each question
// shows its text, one answer button per answer (made for the question, in a
// random order) and a 15-second countdown. The first answer of the record is
// the right one; a countdown that reaches zero counts as a wrong answer.
// After a first wrong answer the countdown goes on from where it was; after
// a first time-out it starts again from 15.
//
// Sections: records · bound fields · operations · own state
#pragma once

#include "app/activities/AtividadeBase.h"
#include "app/activities/Contagem.h"
#include "engine/Design.h"

#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
using InfoGameTipo12 = InfoGameTipo1;

class Game_Tipo12 : public engine::Controller<Game_Tipo12> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo12>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;    // the answer buttons of the question
    engine::NodeRef BtnResp;      // template of one answer button
    engine::NodeRef CampoCrono;   // the seconds left (carries the countdown)
    engine::Event<> FuncaoRecomecar;

    static constexpr int k_tempoCrono = 15;

    // ------------------------------------------------------------ operations
    // A press on answer button `btn`; none: the countdown ran out.
    void TestarAcerto(engine::Node* btn);
    void Recomecar();
    void on_start() override;

    const std::vector<InfoGameTipo12>& Lista() const { return lista; }
    int TempoCrono() const { return crono ? crono->Valor() : 0; }
    bool ZerouTempo() const { return zerouTempo; }

private:
    void preencheLista();
    void conteudoRodada();
    void ProxRodada(bool terminou);

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo12> lista;
    CursorQuestao cursor;
    Contagem* crono { nullptr };
    bool zerouTempo { false };
};

}   // namespace app
