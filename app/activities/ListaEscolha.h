// The pick list of activity types 1, 7, 8 and 26: a select field with its
// caption ("Select" or "Selecciona"), the option list that the field opens
// and closes, the question text and its swap to the complete answer after a
// right pick, and the way back to picking after a wrong one.
//
// The option list's direct children are its entries, in child order; the
// first text element in an entry's subtree carries its answer. A question
// with fewer answers than entries hides the surplus entries; one with more
// shows only as many as there are entries, chosen by the shuffle.
#pragma once

#include "app/lesson/Ritmo.h"
#include "engine/Node.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

class CursorQuestao;

class ListaEscolha {
public:
    // ------------------------------------------------------------ settings
    std::string Legenda { "Select" };
    // After a wrong first pick: the wait before the gate opens again (0: at once).
    double EsperaAposErro { k_esperaNovaTentativa };

    // ------------------------------------------------------------ bound by the activity
    engine::NodeRef CampoPergunta;   // may be empty (type 7 writes no question text)
    engine::NodeRef CampoSelect;
    engine::NodeRef BoxBotoes;

    // ------------------------------------------------------------ a question
    // Caption back, nothing picked, the answers shuffled into the entries,
    // the question text shown; then the gate opens.
    void Mostra(const std::string& pergunta, const std::vector<std::string>& respostas);
    // The select field: opens or closes the list while the gate is open.
    void CliqueCheckBox();
    // An entry: its answer becomes the pick and the list closes.
    void SelecionaResp(engine::Node* btn);
    // The check button. None when the press is ignored (gate closed, nothing
    // picked); otherwise the gate is closed and the result given: right when
    // the pick equals item 0 exactly. A right pick swaps the question text
    // for `completa`. The select field keeps showing the pick.
    std::optional<bool> Check(const std::vector<std::string>& respostas, const std::string& completa);
    // After a wrong first pick: the caption comes back, and the gate opens
    // after EsperaAposErro (a task of `dono`).
    void OutraTentativa(engine::Component& dono, CursorQuestao& cursor);

    const std::string& RespSelecionada() const { return respSelecionada; }

private:
    std::string respSelecionada;
};

}   // namespace app
