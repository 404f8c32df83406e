// Activity type 18: listen, then true or false, on the question base. Each
// question plays its recording when it comes up (and again from the sound
// button), may show a picture, and offers a true and a false button; the
// caption of the button pressed must match the record's first answer item,
// letter case aside. The recordings, then the pictures, are fetched even
// without records; a wrong first answer is taken again after the retry wait.
//
// Sections: records · bound fields · rules · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"
#include "engine/Design.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoTipo18 {
    std::vector<std::string> ListaResposta;   // item 0: the right caption
    std::shared_ptr<engine::AudioClip> Audio;
    std::shared_ptr<engine::Image> Imagem;
};

class Game_Tipo18 : public AtividadeQuestao<Game_Tipo18, InfoTipo18> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo18>& b);

    // ------------------------------------------------------------ bound fields
    std::vector<engine::NodeRef> ListaBotoes;   // 0 true, 1 false
    engine::NodeRef BoxBotoes;                  // the question's elements; "ImgLesson" shows its picture
    engine::NodeRef BtnAudio;

    static constexpr const char* k_verdadeiro = "Verdadero";
    static constexpr const char* k_falso = "Falso";

    // ------------------------------------------------------------ rules
    // The caption against the record's item 0, both upper-cased.
    static bool Confere(const std::string& legenda, const std::vector<std::string>& itens);

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn);

protected:
    // ------------------------------------------------------------ steps
    void PreparaCampos() override;
    void PreencheLista() override;
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override;
    void MostraQuestao(const InfoTipo18& q) override;

private:
    void tocarAudio();

    // ------------------------------------------------------------ own state
    PortaoEscuta portao;
};

}   // namespace app
