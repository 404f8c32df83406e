// Activity type 1: pick the answer from a list. Each question shows its text
// and a select field; the field opens the answers in a random order, a pick
// writes the answer into the field, and the check button submits it. The
// first answer of the record is the right one. After a right answer the
// completed sentence shows and, in activities with recordings, the
// question's recording plays before the next question.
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
struct InfoGameTipo1 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;   // item 0 is the right answer
    std::string RespostaCompleta;
    std::shared_ptr<engine::AudioClip> Audio;
};

class Game_Tipo1 : public engine::Controller<Game_Tipo1> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo1>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef CampoSelect;
    engine::NodeRef BoxBotoes;       // the option list; its direct children are the option buttons
    engine::Event<> FuncaoRecomecar;

    static constexpr const char* k_select = "Select";

    // ------------------------------------------------------------ operations
    void CliqueCheckBox() { escolha.CliqueCheckBox(); }
    void SelecionaResp(engine::Node* btn) { escolha.SelecionaResp(btn); }
    void Check();
    void Recomecar();

    void on_start() override;

    // For tests and scripts.
    const std::vector<InfoGameTipo1>& Lista() const { return lista; }
    const CursorQuestao& Cursor() const { return cursor; }
    const std::string& RespSelecionada() const { return escolha.RespSelecionada(); }
    bool TemAudio() const { return temAudio; }

private:
    void preencheLista();
    void Pronto();
    void conteudoRodada();
    engine::Task<> tempoDownloadAudio();
    engine::Task<> BaixaGravacao(int i);
    void ProxRodada(bool terminou, bool acertou);

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo1> lista;
    CursorQuestao cursor;
    ListaEscolha escolha;   // the select field, its list and the pick
    int contadorDownload { 0 };
    bool temAudio { false };
};

} // namespace app
