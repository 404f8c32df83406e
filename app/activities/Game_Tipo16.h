// Activity type 16: listen and touch the picture (see EscutaFiguras). Two
// forms, chosen once from the first record: with fewer than two answer
// items the activity's pictures are laid out once, before the first
// question, and stay (question n is answered by picture n + 1); otherwise
// each record names its pictures, the first one right, and they are laid
// out afresh for every question (the first one's before the panels show).
//
// Sections: records · rules · steps · own state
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

class Game_Tipo16 : public EscutaFiguras<Game_Tipo16, InfoTipo16> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo16>& b) { Descreve(b); }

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

    // For tests.
    bool TodasImgs() const { return FormaCompartilhada(lista); }

protected:
    // ------------------------------------------------------------ steps
    void PreencheLista() override;
    engine::Task<bool> BaixaMidia() override;
    void MostraQuestao(const InfoTipo16& q) override;

private:
    void colocaPrimeira();
    void colocarImagens();
    void colocarImagensRodada(const InfoTipo16& q);
    void testarAcerto(int id);
    void testarAcerto2(const std::string& nome);

    // ------------------------------------------------------------ own state
    bool primeiraPosta { false };   // the first question's pictures are up already
};

}   // namespace app
