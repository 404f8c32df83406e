// Activity type 27: listen and touch the picture, four pictures a question.
// Each question plays its recording and shows, in random order, its own
// picture (picture n + 1 for question n) and three other pictures of the
// activity chosen at random.
//
// Sections: records · bound fields · rules · operations · own state
#pragma once

#include "app/activities/EscutaFiguras.h"
#include "engine/Design.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoTipo27 {
    std::vector<std::string> ListaResposta;
    std::shared_ptr<engine::AudioClip> Audio;
};

class Game_Tipo27 : public engine::Controller<Game_Tipo27> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo27>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;
    engine::NodeRef ModeloBtnImg;
    engine::NodeRef BtnAudio;
    engine::Event<> FuncaoRecomecar;

    static constexpr int k_figurasPorQuestao = 4;

    // ------------------------------------------------------------ rules
    // The question's pictures as slots of the set: the record's own slot
    // first (shown as the tile when it did not arrive), then up to three
    // other pictures that arrived, taken in the order of `embaralhados`.
    static std::vector<int> EscolheFiguras(const ConjuntoFiguras& set, int propria, const std::vector<int32_t>& embaralhados);

    // ------------------------------------------------------------ operations
    void Recomecar();
    // The check of the picture at `indice` of the question's pictures (0 is
    // the record's own), as its button runs it.
    void testarAcerto(int indice);
    void on_start() override;

    // For tests.
    const std::vector<int>& FigurasDaQuestao() const { return figurasQuestao; }

private:
    void preencheLista();
    engine::Task<> tempoDownload();
    void conteudoRodada();
    void colocarImagens();

    // ------------------------------------------------------------ own state
    EscutaFiguras<InfoTipo27> escuta;
    std::vector<int> figurasQuestao;   // slots of the question's pictures, its own first
};

}   // namespace app
