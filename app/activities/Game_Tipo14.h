// Activity type 14: typed answers, one answer field per expected answer.
// Every field must be filled before a check counts; each is compared with
// its own expected answer without regard to letter case. The activity's
// sound mode (field 6 of any record: "P", "R", "P/R") decides whether the
// question recording plays when the question opens (and from the sound
// button) and whether the answer recording plays after a right answer.
//
// On AtividadeQuestao: the records and the sound mode's panel (PreencheLista),
// the recordings the mode fetches (TemMidia, BaixaMidia), the fields made for
// a question and cleared before the next (MostraQuestao, LimpaQuestao); it
// owns the question recording's gate, the check and what follows a right
// answer (the complete answer, the answer recording).
//
// Sections: records · bound fields · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoTipo14 {
    std::string Pergunta;
    std::string RespostaCompleta;
    std::vector<std::string> ListaResposta;         // one per answer field
    std::shared_ptr<engine::AudioClip> Audio;       // question recording
    std::shared_ptr<engine::AudioClip> AudioResp;   // answer recording
};

class Game_Tipo14 : public AtividadeQuestao<Game_Tipo14, InfoTipo14> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo14>& b);

    // ------------------------------------------------------------ bound fields
    std::vector<engine::NodeRef> CampoPergunta;   // 0 without sound, 1 in the sound box
    engine::NodeRef Box;                          // the sound box: "BtnAudio", "TxtPergunta2"
    engine::NodeRef BtnCheck;
    engine::NodeRef ModeloInput;   // template of one answer field
    engine::NodeRef BoxInput;      // the answer fields and the check button

    // Which recordings a mode set fetches, in order.
    struct Cadeias {
        bool pergunta { false };
        bool resposta { false };
    };
    static Cadeias CadeiasDe(bool temAudioPerg, bool temAudioResp, bool audioPergResp);
    // Field i of the typed answers against expected answer i; during a redo
    // typographic apostrophes count as plain on both sides.
    static bool Confere(const std::vector<std::string>& digitadas, const std::vector<std::string>& esperadas, bool review);

    // ------------------------------------------------------------ operations
    void TocarAudio();

    // For tests and scripts.
    const std::vector<engine::NodeRef>& CamposInput() const { return listaCamposInput; }
    int NumOpcao() const { return numOpcao; }

protected:
    // ------------------------------------------------------------ steps
    void PreparaCampos() override;
    void PreencheLista() override;
    bool TemMidia() const override { return temAudioPerg || temAudioResp || audioPergResp; }
    engine::Task<bool> BaixaMidia() override;
    void LimpaQuestao() override;
    void MostraQuestao(const InfoTipo14& q) override;

private:
    void instanciaCampos(const InfoTipo14& q);
    engine::Task<> tocaPergunta(std::shared_ptr<engine::AudioClip> clip);
    void testarAcerto();
    void ProxRodada(bool terminou, bool acertou);
    engine::Node* Rotulo() const;

    // ------------------------------------------------------------ own state
    bool temAudioPerg { false };
    bool temAudioResp { false };
    bool audioPergResp { false };
    std::vector<engine::NodeRef> listaCamposInput;
    int numOpcao { 0 };
    AltoFalante alto;   // the sound box's button
};

}   // namespace app
