// Activity type 8: pick the answer from a list, with the question's picture
// when it has one. After a right pick the question text gives way to the
// complete answer; after a wrong first pick the gate opens 2 seconds later.
// One picture per record (number i + 1), JPEG except in book "45" lesson
// "Lesson 12", whose pictures are PNG.
//
// Sections: records · bound fields · operations · own state
#pragma once

#include "app/activities/AtividadeBase.h"
#include "app/activities/ListaEscolha.h"
#include "engine/Design.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo8 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;   // item 0 is the right answer
    std::string RespostaCompleta;
    std::shared_ptr<engine::Image> Imagem;
};

class Game_Tipo8 : public engine::Controller<Game_Tipo8> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo8>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef CampoSelect;
    engine::NodeRef BoxBotoes;
    engine::NodeRef BoxAudioImg;   // its child "ImgLesson" shows the picture
    engine::Event<> FuncaoRecomecar;

    static constexpr const char* k_select = "Select";

    // Which picture format the lesson's pictures have.
    static Midia FormatoDe(const std::string& idLivro, const std::string& strLesson);

    // ------------------------------------------------------------ operations
    void CliqueCheckBox() { escolha.CliqueCheckBox(); }
    void SelecionaResp(engine::Node* btn) { escolha.SelecionaResp(btn); }
    void Check();
    void Recomecar();

    void on_start() override;

    const std::vector<InfoGameTipo8>& Lista() const { return lista; }
    const std::string& RespSelecionada() const { return escolha.RespSelecionada(); }

private:
    void preencheLista();
    engine::Task<> tempoDownloadImg();
    void conteudoRodada();
    void ProxRodada(bool terminou);

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo8> lista;
    CursorQuestao cursor;
    ListaEscolha escolha;
};

} // namespace app
