// Activity type 15: a picture and text answers. Each question shows its
// picture (PNG, at its own pixel size) above a stack of answer buttons in a
// fresh random order; the first answer of the record is the right one. No
// question text, and nothing on the panel changes after an answer: the
// lesson's feedback is all the student sees.
//
// Sections: records · bound fields · operations · own state
#pragma once

#include "app/activities/AtividadeBase.h"
#include "engine/Design.h"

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

class Game_Tipo15 : public engine::Controller<Game_Tipo15> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo15>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef ImgLesson;
    engine::NodeRef BoxBotoes;   // its direct children are the answer buttons; carries a VerticalLayout
    engine::Event<> FuncaoRecomecar;

    // Top inset of the stack when the question leaves buttons unused.
    static constexpr float k_recuoSobra = 134;

    // ------------------------------------------------------------ operations
    void CliqueResp(engine::Node* btn);
    void Recomecar();

    void on_start() override;

    // For tests and scripts.
    const std::vector<InfoGameTipo15>& Lista() const { return lista; }

private:
    engine::Task<> tempoDownloadImg();
    void Pronto();
    void conteudoRodada();
    void RecuoTopo(float recuo);

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo15> lista;
    CursorQuestao cursor;
};

}   // namespace app
