// Activity type 13: a two-step text choice. Each question shows its text
// (usually with two gaps) and one answer button per answer, made for the
// question in a random order. The first two answers of the record are the
// right ones, to be tapped in that order: the first turns green, and once
// the second is tapped the question is right, the complete sentence shows
// and the question's recording plays. Any other tap is a wrong answer.
// A record with a single answer needs a single right tap.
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
// Items 0 and 1 of ListaResposta are right, in that order.
using InfoGameTipo13 = InfoGameTipo1;

class Game_Tipo13 : public engine::Controller<Game_Tipo13> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo13>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;
    engine::NodeRef BtnResp;   // template of one answer button
    engine::Event<> FuncaoRecomecar;

    // The colour of a right answer found (the app's "right" green).
    static constexpr engine::Color k_verde { 0x2E, 0xAD, 0x5B, 255 };

    // How many right taps question `q` needs: two, or one when the record
    // has a single answer.
    static int AcertosNecessarios(const std::vector<std::string>& respostas);

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn);
    void Recomecar();
    void on_start() override;

    const std::vector<InfoGameTipo13>& Lista() const { return lista; }
    int ContAcerto() const { return contAcerto; }

private:
    engine::Task<> tempoDownloadAudio();
    void conteudoRodada();
    void ProxRodada(bool terminou, bool acertou);

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo13> lista;
    CursorQuestao cursor;
    int contAcerto { 0 };
};

}   // namespace app
