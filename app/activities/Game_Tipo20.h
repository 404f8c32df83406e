// Activity type 20: look and remember. Each question shows its picture
// during a countdown; at zero the picture goes and the answer buttons come,
// with the record's answers in random order, the first one right. A right
// answer shows the picture again and, in activities with recordings, plays
// the question's recording before the next question. The recordings are
// fetched before the pictures.
//
// Sections: records · bound fields · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo20 {
    std::string Pergunta;                     // the review list's caption
    std::vector<std::string> ListaResposta;   // item 0 is right
    std::string RespostaCompleta;
    std::shared_ptr<engine::AudioClip> Audio;
    std::shared_ptr<engine::Image> Imagem;
};

class Game_Tipo20 : public AtividadeQuestao<Game_Tipo20, InfoGameTipo20> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo20>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef ImagemRodada;
    engine::NodeRef CampoCrono;
    engine::NodeRef BoxBotoes;   // hidden at start; its direct children are the answer buttons

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn);

protected:
    // ------------------------------------------------------------ steps
    void PreparaCampos() override;
    void PreencheLista() override;
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override;
    void MostraQuestao(const InfoGameTipo20& q) override;

private:
    void fimPreview();
    engine::Task<> tempoDesativa();

    // ------------------------------------------------------------ own state
    int tempoCronoInicial { 0 };
    bool temAudio { false };
};

}   // namespace app
