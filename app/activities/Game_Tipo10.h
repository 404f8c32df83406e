// Activity type 10: fill the gap, with a preview. Each question shows its
// text with a gap of five underscores and one answer button per answer (made
// for the question, in a random order) above the Check button. Tapping an
// answer writes it into the gap; Check submits the answer tapped last. The
// first answer of the record is the right one; a right answer shows the
// complete answer.
//
// Sections: bound fields · operations · own state
#pragma once

#include "app/activities/AtividadeBase.h"
#include "engine/Design.h"

#include <string>
#include <vector>

namespace app {

class Game_Tipo10 : public engine::Controller<Game_Tipo10> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo10>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;   // the answer buttons and the permanent "BtnCheck"
    engine::NodeRef BtnResp;     // template of one answer button
    engine::Event<> FuncaoRecomecar;

    static constexpr const char* k_lacuna = "_____";
    // `pergunta` with every gap (five underscores, left to right, no
    // overlap) replaced by `resposta`.
    static std::string PreencheLacuna(const std::string& pergunta, const std::string& resposta);

    // ------------------------------------------------------------ operations
    void TestarAcerto();
    void Recomecar();
    void on_start() override;

    const std::vector<InfoGameTipo1>& Lista() const { return lista; }
    engine::Node* GuardaBtn() const { return guardaBtn.get(); }

private:
    void conteudoRodada();
    void cliqueResp(engine::Node* btn);

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo1> lista;
    CursorQuestao cursor;
    engine::NodeRef guardaBtn;
    std::string guardaPergunta;
};

} // namespace app
