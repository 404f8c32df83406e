// Activity type 26: the pick-from-a-list exercise of type 1 with the
// Spanish caption "Selecciona". Each question shows its text and a select
// field; the field opens the answers in a random order, a pick writes the
// answer into the field, and the check button submits it. The first answer
// of the record is the right one. After a right answer the completed
// sentence shows and, in activities with recordings, the question's
// recording plays before the next question.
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
struct InfoGameTipo26 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;   // item 0 is the right answer
    std::string RespostaCompleta;
    std::shared_ptr<engine::AudioClip> Audio;
};

class Game_Tipo26 : public engine::Controller<Game_Tipo26> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo26>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef CampoSelect;
    engine::NodeRef BoxBotoes;
    engine::Event<> FuncaoRecomecar;

    static constexpr const char* k_select = "Selecciona";

    // ------------------------------------------------------------ operations
    void CliqueCheckBox() { escolha.CliqueCheckBox(); }
    void SelecionaResp(engine::Node* btn) { escolha.SelecionaResp(btn); }
    void Check();
    void Recomecar();

    void on_start() override;

    // For tests and scripts.
    const std::vector<InfoGameTipo26>& Lista() const { return lista; }
    const std::string& RespSelecionada() const { return escolha.RespSelecionada(); }
    bool TemAudio() const { return temAudio; }

private:
    void preencheLista();
    engine::Task<> tempoDownloadAudio();
    void Pronto();
    void conteudoRodada();
    void ProxRodada(bool terminou, bool acertou);

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo26> lista;
    CursorQuestao cursor;
    ListaEscolha escolha;
    bool temAudio { false };
};

} // namespace app
