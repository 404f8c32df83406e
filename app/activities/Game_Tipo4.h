// Activity type 4: dictation. Each question has an empty answer field, a
// sound button, a check button and, when the question has one, a picture.
// The student plays the recording at least once, writes what was heard and
// checks: the text, trimmed and completed with a final full stop, is right
// when it matches an accepted answer without regard to letter case. A right
// answer shows the dictated sentence.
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
struct InfoTipo4 {
    std::string Pergunta;                     // the dictated sentence
    std::vector<std::string> ListaResposta;   // every item is accepted
    std::shared_ptr<engine::AudioClip> Audio;
    std::shared_ptr<engine::Image> Imagem;
};

class Game_Tipo4 : public engine::Controller<Game_Tipo4> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo4>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef CampoResposta;   // the answer field
    engine::NodeRef BoxBotoes;       // the question's elements; "ImgLesson" shows the picture
    engine::NodeRef BtnAudio;
    engine::NodeRef BtnCheck;
    engine::Event<> FuncaoRecomecar;

    // ------------------------------------------------------------ operations
    void Recomecar();
    void on_start() override;

    // For tests and scripts.
    const std::vector<InfoTipo4>& Lista() const { return lista; }
    bool ClicouAudio() const { return portao.clicouAudio; }
    const PortaoEscuta& Portao() const { return portao; }

private:
    void preencheLista();
    engine::Task<> tempoDownload();
    engine::Task<> BaixaImagem(int i);
    void conteudoRodada();
    void tocarAudio();
    void testarAcerto();

    // ------------------------------------------------------------ own state
    std::vector<InfoTipo4> lista;
    CursorQuestao cursor;
    PortaoEscuta portao;
};

}   // namespace app
