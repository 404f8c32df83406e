// Activity type 25: a picture and a choice. Each question shows its picture
// and labels the answer buttons with the record's answers in random order,
// the first one right. With question and answer recordings (the last
// record's field 6 is "P/R") the question's recording plays first and a
// right answer plays the answer recording; otherwise a right answer plays
// the question's own recording. Questions are captioned in Spanish. On the
// question base: its media are the recordings, then the pictures.
//
// Sections: records · bound fields · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo25 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;
    std::string RespostaCompleta;
    std::shared_ptr<engine::AudioClip> Audio;
    std::shared_ptr<engine::AudioClip> AudioResp;
    std::shared_ptr<engine::Image> Imagem;
};

class Game_Tipo25 : public AtividadeQuestao<Game_Tipo25, InfoGameTipo25> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo25>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;   // its direct children are the answer buttons
    engine::NodeRef ImgLesson;

    static constexpr const char* k_prefixo = "Cuestión ";

    // ------------------------------------------------------------ operations
    void CliqueResp(engine::Node* btn);

    bool TemAudioPerguntaResposta() const { return temAudioPerguntaResposta; }

protected:
    // ------------------------------------------------------------ steps
    void PreencheLista() override;
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override;
    void MostraQuestao(const InfoGameTipo25& q) override;

private:
    // ------------------------------------------------------------ own state
    bool temAudioPerguntaResposta { false };
};

}   // namespace app
