// Activity type 13: a two-step text choice, on the question base. Each
// question shows its text (usually with two gaps) and one answer button per
// answer, made for the question in a random order. The first two answers of
// the record are the right ones, to be tapped in that order: the first turns
// green, and once the second is tapped the question is right, the complete
// sentence shows and the question's recording plays. Any other tap is a
// wrong answer. A record with a single answer needs a single right tap. The
// recordings are fetched before the first question, whatever the records'
// sound field says.
//
// Sections: records · bound fields · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
// Items 0 and 1 of ListaResposta are right, in that order.
using InfoGameTipo13 = InfoGameTipo1;

class Game_Tipo13 : public AtividadeQuestao<Game_Tipo13, InfoGameTipo13> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo13>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;
    engine::NodeRef BtnResp;   // template of one answer button

    // The colour of a right answer found (the app's "right" green).
    static constexpr engine::Color k_verde { 0x2E, 0xAD, 0x5B, 255 };

    // How many right taps question `q` needs: two, or one when the record
    // has a single answer.
    static int AcertosNecessarios(const std::vector<std::string>& respostas);

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn);

    int ContAcerto() const { return contAcerto; }

protected:
    // ------------------------------------------------------------ steps
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override { return BaixaGravacoesEm(lista, &InfoGameTipo13::Audio); }
    void LimpaQuestao() override;
    void MostraQuestao(const InfoGameTipo13& q) override;

private:
    // ------------------------------------------------------------ own state
    int contAcerto { 0 };
};

}   // namespace app
