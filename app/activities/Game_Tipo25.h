// Activity type 25: a picture and a choice. Each question shows its picture
// and labels the answer buttons with the record's answers in random order,
// the first one right. With question and answer recordings (the last
// record's field 6 is "P/R") the question's recording plays first and a
// right answer plays the answer recording; otherwise a right answer plays
// the question's own recording. Questions are captioned in Spanish.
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
struct InfoGameTipo25 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;
    std::string RespostaCompleta;
    std::shared_ptr<engine::AudioClip> Audio;
    std::shared_ptr<engine::AudioClip> AudioResp;
    std::shared_ptr<engine::Image> Imagem;
};

class Game_Tipo25 : public engine::Controller<Game_Tipo25> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo25>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;   // its direct children are the answer buttons
    engine::NodeRef ImgLesson;
    engine::Event<> FuncaoRecomecar;

    static constexpr const char* k_prefixo = "Cuestión ";

    // ------------------------------------------------------------ operations
    void CliqueResp(engine::Node* btn);
    void Recomecar();
    void on_start() override;

    bool TemAudioPerguntaResposta() const { return temAudioPerguntaResposta; }

private:
    void preencheLista();
    engine::Task<> tempoDownload();
    void conteudoRodada();

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo25> lista;
    CursorQuestao cursor;
    bool temAudioPerguntaResposta { false };
};

}   // namespace app
