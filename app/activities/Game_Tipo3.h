// Activity type 3: listen, then choose. Each question shows its text, plays
// its recording half a second after it opens and offers the record's
// options on buttons in a fresh random order; an answer counts only once
// the recording has been started, and not while it plays. The first option
// is the right one. A right answer shows the complete answer text and, in
// activities with answer recordings ("P/R"), plays the answer recording
// before the next question.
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
struct InfoGameTipo3 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;   // option 0 is the right answer
    std::shared_ptr<engine::AudioClip> Audio;
    std::shared_ptr<engine::AudioClip> AudioResposta;
    std::string RespostaCompleta;
};

class Game_Tipo3 : public engine::Controller<Game_Tipo3> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo3>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;   // its direct children are the answer buttons
    engine::NodeRef CampoPergunta;
    engine::NodeRef BtnSom;   // the speaker
    engine::Event<> FuncaoRecomecar;

    static constexpr double k_esperaSom = 0.5;

    // ------------------------------------------------------------ operations
    void SelecionaResp(engine::Node* button);
    void Check();
    void TocaSom();
    void Recomecar();

    void on_start() override;

    // For tests and scripts.
    const std::vector<InfoGameTipo3>& Lista() const { return lista; }
    bool TemAudioPR() const { return temAudioPR; }
    bool ClicouAudio() const { return portao.clicouAudio; }
    const PortaoEscuta& Portao() const { return portao; }

private:
    engine::Task<> tempoDownloadAudio();
    void Pronto();
    void conteudoRodada();
    engine::Task<> tempoSom();

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo3> lista;
    CursorQuestao cursor;
    std::string respSelecionada;
    PortaoEscuta portao;
    bool temAudioPR { false };
};

}   // namespace app
