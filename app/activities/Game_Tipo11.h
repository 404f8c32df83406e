// Activity type 11: a typed answer with several accepted answers. Each
// question shows its text and one answer field; the typed text, trimmed,
// is right when it matches any answer item without regard to letter case.
// A right answer shows the complete answer and, in activities with
// recordings ("R"), plays the question's recording before the next one.
//
// On AtividadeQuestao: the records and whether they have recordings
// (PreencheLista), the recordings fetched (TemMidia, BaixaMidia) and the
// question (MostraQuestao); it owns the check and its judging.
//
// Sections: records · bound fields · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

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

class Game_Tipo11 : public AtividadeQuestao<Game_Tipo11, InfoTipo11> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo11>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BtnCheck;
    engine::NodeRef CampoResposta;

    // ------------------------------------------------------------ operations
    // For tests and scripts.
    bool TemAudio() const { return temAudio; }

protected:
    // ------------------------------------------------------------ steps
    void PreparaCampos() override;
    void PreencheLista() override;
    bool TemMidia() const override { return temAudio; }
    engine::Task<bool> BaixaMidia() override { return BaixaGravacoesEm(lista, &InfoTipo11::Audio); }
    void MostraQuestao(const InfoTipo11& q) override;

private:
    void testarAcerto();

    // ------------------------------------------------------------ own state
    bool temAudio { false };
};

}   // namespace app
