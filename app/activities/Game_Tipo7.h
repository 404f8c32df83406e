// Activity type 7: pick the answer from a list, for a question printed in
// the book (the panel writes no question text). The record's question only
// titles the review list; a title of one or two spaces becomes "Question "
// and the record's position from 0. After a wrong first pick the student
// may pick again at once.
//
// Sections: records · bound fields · operations · own state
#pragma once

#include "app/activities/AtividadeBase.h"
#include "app/activities/ListaEscolha.h"
#include "engine/Design.h"

#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo7 {
    std::string Pergunta;                     // the review title
    std::vector<std::string> ListaResposta;   // item 0 is the right answer
    std::string RespostaCompleta;             // kept, not shown
};

class Game_Tipo7 : public engine::Controller<Game_Tipo7> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo7>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoSelect;
    engine::NodeRef BoxBotoes;
    engine::Event<> FuncaoRecomecar;

    static constexpr const char* k_select = "Select";

    // The review title of record `posicao` (from 0) whose field 2 is `campo`.
    static std::string TituloDe(const std::string& campo, int posicao);

    // ------------------------------------------------------------ operations
    void CliqueCheckBox() { escolha.CliqueCheckBox(); }
    void SelecionaResp(engine::Node* btn) { escolha.SelecionaResp(btn); }
    void Check();
    void Recomecar();

    void on_start() override;

    const std::vector<InfoGameTipo7>& Lista() const { return lista; }
    const std::string& RespSelecionada() const { return escolha.RespSelecionada(); }

private:
    void preencheLista();
    void conteudoRodada();
    void ProxRodada(bool terminou);

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo7> lista;
    CursorQuestao cursor;
    ListaEscolha escolha;
};

} // namespace app
