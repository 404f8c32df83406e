// Activity type 15: a picture and text answers. Each question shows its
// picture (PNG, at its own pixel size) above a stack of answer buttons in a
// fresh random order; the first answer of the record is the right one. No
// question text, and nothing on the panel changes after an answer: the
// lesson's feedback is all the student sees.
//
// On AtividadeQuestao: the gate stays closed while the pictures load
// (FechaNaCarga); the type owns the stack's top inset and its judging.
//
// Sections: records · bound fields · operations · steps
#pragma once

#include "app/activities/AtividadeQuestao.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo15 {
    std::string Pergunta;                     // not shown: the review caption
    std::vector<std::string> ListaResposta;   // item 0 is the right answer
    std::string RespostaCompleta;
    std::shared_ptr<engine::Image> Imagem;
};

class Game_Tipo15 : public AtividadeQuestao<Game_Tipo15, InfoGameTipo15> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo15>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef ImgLesson;
    engine::NodeRef BoxBotoes;   // its direct children are the answer buttons; carries a VerticalLayout

    // Top inset of the stack when the question leaves buttons unused.
    static constexpr float k_recuoSobra = 134;

    // ------------------------------------------------------------ operations
    void CliqueResp(engine::Node* btn);

protected:
    // ------------------------------------------------------------ steps
    bool FechaNaCarga() const override { return true; }
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override;
    void LimpaQuestao() override;
    void MostraQuestao(const InfoGameTipo15& q) override;

private:
    void RecuoTopo(float recuo);
};

}   // namespace app
