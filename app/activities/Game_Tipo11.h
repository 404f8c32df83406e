// Activity type 11: a typed answer with several accepted answers. Each
// question shows its text and one answer field; the typed text, trimmed,
// is right when it matches any answer item without regard to letter case.
// A right answer shows the complete answer and, in activities with
// recordings ("R"), plays the question's recording before the next one.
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
struct InfoTipo11 {
    std::string Pergunta;
    std::string RespostaCompleta;
    std::vector<std::string> ListaResposta;   // every item is accepted
    std::shared_ptr<engine::AudioClip> Audio;
};

class Game_Tipo11 : public engine::Controller<Game_Tipo11> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo11>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BtnCheck;
    engine::NodeRef CampoResposta;
    engine::Event<> FuncaoRecomecar;

    // ------------------------------------------------------------ operations
    void Recomecar();
    void on_start() override;

    const std::vector<InfoTipo11>& Lista() const { return lista; }
    bool TemAudio() const { return temAudio; }

private:
    engine::Task<> tempoDownloadAudio();
    void conteudoRodada();
    void testarAcerto();

    // ------------------------------------------------------------ own state
    std::vector<InfoTipo11> lista;
    CursorQuestao cursor;
    bool temAudio { false };
};

}   // namespace app
