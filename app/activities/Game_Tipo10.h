// Activity type 10: fill the gap, with a preview. Each question shows its
// text with a gap of five underscores and one answer button per answer (made
// for the question, in a random order) above the Check button. Tapping an
// answer writes it into the gap; Check submits the answer tapped last. The
// first answer of the record is the right one; a right answer shows the
// complete answer.
//
// Sections: bound fields · operations · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

#include <string>
#include <vector>

namespace app {

class Game_Tipo10 : public AtividadeQuestao<Game_Tipo10, InfoGameTipo1> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo10>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;   // the answer buttons and the permanent "BtnCheck"
    engine::NodeRef BtnResp;     // template of one answer button

    static constexpr const char* k_lacuna = "_____";
    // `pergunta` with every gap (five underscores, left to right, no
    // overlap) replaced by `resposta`.
    static std::string PreencheLacuna(const std::string& pergunta, const std::string& resposta);

    // ------------------------------------------------------------ operations
    void TestarAcerto();

    engine::Node* GuardaBtn() const { return guardaBtn.get(); }

protected:
    void LimpaQuestao() override;
    void MostraQuestao(const InfoGameTipo1& q) override;

private:
    void cliqueResp(engine::Node* btn);

    // ------------------------------------------------------------ own state
    engine::NodeRef guardaBtn;
    std::string guardaPergunta;
};

}   // namespace app
