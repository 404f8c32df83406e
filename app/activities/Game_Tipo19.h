// Activity type 19: find the picture. The activity's pictures (one per
// question, numbered as the records) are shown as buttons in a fresh order
// under every question text; the question's own picture is the right one,
// and after a right answer it also shows in the answer area. On the
// question base: the pictures are its media, a question lays out the
// buttons and settles them, and judging goes on to the next question.
//
// Sections: records · bound fields · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"
#include "app/activities/GradeFiguras.h"

#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo19 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;
    std::string RespostaCompleta;
};

class Game_Tipo19 : public AtividadeQuestao<Game_Tipo19, InfoGameTipo19> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo19>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;   // grid of the picture buttons, on only while they are placed
    engine::NodeRef ModeloBtn;   // picture button template; a copy calls TestarAcerto with itself
    engine::NodeRef ImgResp;     // answer area

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn);

    // For tests and scripts.
    const ConjuntoFiguras& Figuras() const { return listaImg; }

protected:
    // ------------------------------------------------------------ steps
    void PreencheLista() override;
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override;
    void MostraQuestao(const InfoGameTipo19& q) override;

private:
    // ------------------------------------------------------------ own state
    ConjuntoFiguras listaImg;
};

}   // namespace app
