// Activity type 21: listen and pick from a shared answer bank. The bank's
// buttons are made once from the first record's answer items, labelled in
// random order, and stay from question to question; a right answer shows
// the complete answer, takes its button out of the bank (outside a redo)
// and, with answer recordings, plays the answer recording. A redo builds
// the bank afresh.
//
// Sections: records · bound fields · rules · operations · own state
#pragma once

#include "app/activities/AtividadeBase.h"
#include "engine/Design.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo21 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;   // item 0 is the answer; the first record's items are the bank
    std::shared_ptr<engine::AudioClip> Audio;
    std::shared_ptr<engine::AudioClip> AudioResposta;
    std::string RespostaCompleta;
};

class Game_Tipo21 : public engine::Controller<Game_Tipo21> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo21>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;
    engine::NodeRef BtnModelo;
    engine::NodeRef CampoPergunta;
    engine::NodeRef BtnSom;   // the speaker
    engine::Event<> FuncaoRecomecar;

    static constexpr double k_esperaSom = 0.5;

    // ------------------------------------------------------------ rules
    // "Cuestión " for books 56, 59 and 68, else "Question ", and the number.
    static std::string Legenda(const std::string& idLivro, int indice);

    // ------------------------------------------------------------ operations
    void TocaSom();
    void Recomecar();
    void on_start() override;

private:
    void preencheLista();
    engine::Task<> tempoDownload();
    void conteudoRodada();
    void criaBanco();
    bool bancoVazio() const;
    void testarAcerto(engine::Node* btn);
    engine::Task<> tempoSom();

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo21> lista;
    CursorQuestao cursor;
    PortaoEscuta portao;
    bool temAudioPR { false };
    bool instanciouBotoesResp { false };
};

}   // namespace app
