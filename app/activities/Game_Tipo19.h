// Activity type 19: find the picture. The activity's pictures (one per
// question, numbered as the records) are shown as buttons in a fresh order
// under every question text; the question's own picture is the right one,
// and after a right answer it also shows in the answer area.
//
// Sections: records · bound fields · operations · own state
#pragma once

#include "app/activities/AtividadeBase.h"
#include "app/activities/GradeFiguras.h"
#include "engine/Design.h"

#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo19 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;
    std::string RespostaCompleta;
};

class Game_Tipo19 : public engine::Controller<Game_Tipo19> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo19>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;   // grid of the picture buttons, on only while they are placed
    engine::NodeRef ModeloBtn;   // picture button template; a copy calls TestarAcerto with itself
    engine::NodeRef ImgResp;     // answer area
    engine::Event<> FuncaoRecomecar;

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn);
    void Recomecar();
    void on_start() override;

    // For tests and scripts.
    const ConjuntoFiguras& Figuras() const { return listaImg; }

private:
    void preencheLista();
    engine::Task<> tempoDownloadImg();
    void conteudoRodada();

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo19> lista;
    CursorQuestao cursor;
    ConjuntoFiguras listaImg;
    int qntImg { 0 };
};

}   // namespace app
