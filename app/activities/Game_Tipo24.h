// Activity type 24: a countdown, then questions with fixed answers. When
// the activity opens, and again before a redo, a countdown runs with the
// question and the buttons hidden; at zero the buttons come and the
// questions begin. Each question shows its text and plays its recording;
// the right button is the one whose fixed label is the record's first
// answer item.
//
// Sections: records · bound fields · operations · own state
#pragma once

#include "app/activities/AtividadeBase.h"
#include "engine/Design.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo24 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;
    std::string RespostaCompleta;
    std::shared_ptr<engine::AudioClip> Audio;
};

class Game_Tipo24 : public engine::Controller<Game_Tipo24> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo24>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;
    engine::NodeRef BoxCrono;
    engine::NodeRef CampoPergunta;
    engine::NodeRef CampoCrono;
    engine::Event<> FuncaoRecomecar;

    static constexpr double k_pausa = 1.0;

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn);
    void Recomecar();
    void on_start() override;

private:
    void preencheLista();
    engine::Task<> tempoDownload();
    void IniciaContagem();
    void fimContagem();
    void conteudoRodada();

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo24> lista;
    CursorQuestao cursor;
    int tempoCronoInicial { 0 };
};

}   // namespace app
