// Activity type 27: listen and touch the picture, four pictures a question
// (see EscutaFiguras). Each question plays its recording and shows, in
// random order, its own picture (picture n + 1 for question n) and three
// other pictures of the activity chosen at random.
//
// Sections: records · rules · operations · steps · own state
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

class Game_Tipo27 : public EscutaFiguras<Game_Tipo27, InfoTipo27> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo27>& b);

    static constexpr int k_figurasPorQuestao = 4;

    // ------------------------------------------------------------ rules
    // The question's pictures as slots of the set: the record's own slot
    // first (shown as the tile when it did not arrive), then up to three
    // other pictures that arrived, taken in the order of `embaralhados`.
    static std::vector<int> EscolheFiguras(const ConjuntoFiguras& set, int propria, const std::vector<int32_t>& embaralhados);

    // ------------------------------------------------------------ operations
    // The check of the picture at `indice` of the question's pictures (0 is
    // the record's own), as its button runs it.
    void testarAcerto(int indice);

    // For tests.
    const std::vector<int>& FigurasDaQuestao() const { return figurasQuestao; }

protected:
    // ------------------------------------------------------------ steps
    void PreencheLista() override;
    void MostraQuestao(const InfoTipo27& q) override;

private:
    void colocarImagens();

    // ------------------------------------------------------------ own state
    std::vector<int> figurasQuestao;   // slots of the question's pictures, its own first
};

}   // namespace app
