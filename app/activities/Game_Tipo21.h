// Activity type 21: listen and pick from a shared answer bank. The bank's
// buttons are made once from the first record's answer items, labelled in
// random order, and stay from question to question; a right answer shows
// the complete answer, takes its button out of the bank (outside a redo)
// and, with answer recordings, plays the answer recording. A redo builds
// the bank afresh.
//
// On AtividadeQuestao: the media come in two phases (BaixaMidia), the bank
// is made by the first question shown (MostraQuestao) and cleared at the
// end; the type owns the bank, the listen-first gate, the delayed
// recording and its judging.
//
// Sections: records · bound fields · rules · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo21 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;   // item 0 is the answer; the first record's items are the bank
    std::shared_ptr<engine::AudioClip> Audio;
    std::shared_ptr<engine::AudioClip> AudioResposta;
    std::string RespostaCompleta;
};

class Game_Tipo21 : public AtividadeQuestao<Game_Tipo21, InfoGameTipo21> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo21>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;
    engine::NodeRef BtnModelo;
    engine::NodeRef CampoPergunta;
    engine::NodeRef BtnSom;   // the speaker

    static constexpr double k_esperaSom = 0.5;

    // ------------------------------------------------------------ rules
    // "Cuestión " for books 56, 59 and 68, else "Question ", and the number.
    static std::string Legenda(const std::string& idLivro, int indice);

    // ------------------------------------------------------------ operations
    void TocaSom();

protected:
    // ------------------------------------------------------------ steps
    void PreparaCampos() override;
    void PreencheLista() override;
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override;
    void MostraQuestao(const InfoGameTipo21& q) override;

private:
    void criaBanco();
    bool bancoVazio() const;
    void testarAcerto(engine::Node* btn);
    engine::Task<> tempoSom();

    // ------------------------------------------------------------ own state
    PortaoEscuta portao;
    bool temAudioPR { false };
    bool instanciouBotoesResp { false };
};

}   // namespace app
