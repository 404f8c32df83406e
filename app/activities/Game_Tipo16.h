// Activity type 16: listen and touch the picture. Each question plays its
// recording and shows pictures as buttons. Two forms, chosen once from the
// first record: with fewer than two answer items the activity's pictures
// are laid out once and stay (question n is answered by picture n + 1);
// otherwise each record names its pictures, the first one right, and they
// are laid out afresh for every question.
//
// Sections: records · bound fields · rules · operations · own state
#pragma once

#include "app/activities/EscutaFiguras.h"
#include "engine/Design.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoTipo16 {
    std::vector<std::string> ListaResposta;   // per-question form: picture names, the right one first
    std::shared_ptr<engine::AudioClip> Audio;
};

class Game_Tipo16 : public engine::Controller<Game_Tipo16> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo16>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;      // grid of the picture buttons
    engine::NodeRef ModeloBtnImg;   // template of one picture button
    engine::NodeRef BtnAudio;
    engine::Event<> FuncaoRecomecar;

    // ------------------------------------------------------------ rules
    // Shared pictures when the first record has fewer than two answer items.
    static bool FormaCompartilhada(const std::vector<InfoTipo16>& lista);
    // The grid's left and top insets and column count for the per-question
    // form, by the first record's number of answer items (none: unchanged).
    struct AjusteGrade {
        std::optional<float> esquerda, topo;
        std::optional<int> colunas;
    };
    static AjusteGrade GradeDe(int qntResp);
    // One question's pictures in the per-question form, in set order: each
    // picture once for every item naming it. Names of pictures that did not
    // arrive are left out, except the right one (item 0), which stands as the
    // "no picture" tile when it has none.
    struct FiguraQuestao {
        std::string Str;
        std::shared_ptr<engine::Image> Img;
    };
    static std::vector<FiguraQuestao> FigurasDaQuestao(const ConjuntoFiguras& set, const std::vector<std::string>& itens);

    // ------------------------------------------------------------ operations
    void Recomecar();
    void on_start() override;

    // For tests.
    bool TodasImgs() const { return FormaCompartilhada(escuta.lista); }

private:
    void preencheLista();
    engine::Task<> tempoDownload();
    void Pronto();
    void colocarImagens();
    void colocarImagensRodada(bool primeira);
    void conteudoRodada();
    void testarAcerto(int id);
    void testarAcerto2(const std::string& nome);

    // ------------------------------------------------------------ own state
    EscutaFiguras<InfoTipo16> escuta;
};

}   // namespace app
