// Activity type 4: dictation. Each question has an empty answer field, a
// sound button, a check button and, when the question has one, a picture.
// The student plays the recording at least once, writes what was heard and
// checks: the text, trimmed and completed with a final full stop, is right
// when it matches an accepted answer without regard to letter case. A right
// answer shows the dictated sentence.
//
// On AtividadeQuestao: two media phases in one BaixaMidia (the recordings,
// then the pictures) and the question (MostraQuestao); it owns the
// listen-first gate, the check and its judging.
//
// Sections: records · bound fields · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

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

class Game_Tipo4 : public AtividadeQuestao<Game_Tipo4, InfoTipo4> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo4>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef CampoResposta;   // the answer field
    engine::NodeRef BoxBotoes;       // the question's elements; "ImgLesson" shows the picture
    engine::NodeRef BtnAudio;
    engine::NodeRef BtnCheck;

    // ------------------------------------------------------------ operations
    // For tests and scripts.
    bool ClicouAudio() const { return portao.clicouAudio; }
    const PortaoEscuta& Portao() const { return portao; }

protected:
    // ------------------------------------------------------------ steps
    void PreparaCampos() override;
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override;
    void MostraQuestao(const InfoTipo4& q) override;

private:
    engine::Task<> BaixaImagem(int i);
    void tocarAudio();
    void testarAcerto();

    // ------------------------------------------------------------ own state
    PortaoEscuta portao;
};

}   // namespace app
