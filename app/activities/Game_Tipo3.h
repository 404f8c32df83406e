// Activity type 3: listen, then choose. Each question shows its text, plays
// its recording half a second after it opens and offers the record's
// options on buttons in a fresh random order; an answer counts only once
// the recording has been started, and not while it plays (PortaoEscuta).
// The first option is the right one. A right answer shows the complete
// answer text and, in activities with answer recordings ("P/R"), plays the
// answer recording before the next question. A first wrong answer gets a
// second chance without listening again.
//
// On AtividadeQuestao: the gate stays closed while the media load
// (FechaNaCarga), the media come in two phases (BaixaMidia); the type owns
// the listen-first gate, the delayed recording and its judging.
//
// Sections: records · bound fields · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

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

class Game_Tipo3 : public AtividadeQuestao<Game_Tipo3, InfoGameTipo3> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo3>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;   // its direct children are the answer buttons
    engine::NodeRef CampoPergunta;
    engine::NodeRef BtnSom;   // the speaker

    static constexpr double k_esperaSom = 0.5;

    // ------------------------------------------------------------ operations
    void SelecionaResp(engine::Node* button);
    void Check();
    void TocaSom();

    // For tests and scripts.
    bool TemAudioPR() const { return temAudioPR; }
    bool ClicouAudio() const { return portao.clicouAudio; }
    const PortaoEscuta& Portao() const { return portao; }

protected:
    // ------------------------------------------------------------ steps
    void PreparaCampos() override;
    bool FechaNaCarga() const override { return true; }
    void PreencheLista() override;
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override;
    void LimpaQuestao() override;
    void MostraQuestao(const InfoGameTipo3& q) override;

private:
    engine::Task<> tempoSom();

    // ------------------------------------------------------------ own state
    std::string respSelecionada;
    PortaoEscuta portao;
    bool temAudioPR { false };
};

}   // namespace app
