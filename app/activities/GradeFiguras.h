// Numbered picture sets and picture buttons, for the types that show an
// activity's pictures as buttons (16, 19, 27) and the ones that show one
// picture per question.
//
// Sections: picture count · numbered set · showing a picture · picture buttons
//
// A set keeps every picture in the slot of its number: picture m is slot
// m - 1 whether or not the ones before it arrived. A failed download leaves
// its slot empty, and the slot shows the "no picture" tile, so every later
// picture still belongs to its own question.
#pragma once

#include "app/activities/AtividadeBase.h"
#include "app/activities/BotoesQuestao.h"
#include "engine/Node.h"
#include "engine/Services.h"
#include "engine/Task.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- picture count
// Field 7 of the last record (every record overwrites the count); 0 when it
// is missing, negative or not a decimal number.
int QuantidadeFiguras(const std::vector<std::string>& registros);
// Field 8 of the last record read the same way (the countdowns of 20 and 24).
int TempoCronometro(const std::vector<std::string>& registros);

// ---------------------------------------------------------------- numbered set
struct FiguraNumerada {
    std::string Str;                      // media name: IdLivro_Lesson_m
    std::shared_ptr<engine::Image> Img;   // none: the download failed
};

class ConjuntoFiguras {
public:
    // Slots for pictures 1 .. quantidade, named, empty.
    void Prepara(int quantidade);
    int Quantidade() const { return static_cast<int>(lista.size()); }
    const FiguraNumerada& operator[](int i) const { return lista[static_cast<size_t>(i)]; }
    bool Valido(int i) const { return i >= 0 && i < Quantidade(); }
    // Slot of the picture with this media name, or -1.
    int PorNome(const std::string& nome) const;
    // Picture i + 1 arrived (for BaixaImagens).
    void Guarda(int i, std::shared_ptr<engine::Image> img);

    std::vector<FiguraNumerada> lista;
};

// ---------------------------------------------------------------- showing a picture
inline constexpr const char* k_semFigura = "Images/no_picture.png";
inline constexpr float k_tamanhoSemFigura = 256;
// The Picture of `no` or the first one in its subtree shows `img` at the
// picture's own size; without one it shows the "no picture" tile.
void MostraFigura(engine::Node* no, const std::shared_ptr<engine::Image>& img);

// ---------------------------------------------------------------- picture buttons
// A copy of `modelo` as the last child of `grade`, named `nome`, showing
// `img` (or the tile), shown. With `clique`, its Button runs it on a click.
engine::Node* CriaBotaoFigura(const engine::Node& modelo, engine::Node& grade, const std::string& nome,
    const std::shared_ptr<engine::Image>& img, std::function<void()> clique = {});
// The grid of `caixa` on or off (off: the children keep their places).
void LigaGrade(engine::Node* caixa, bool ligada);
// After laying out the buttons of `caixa`: the gate closes, the grid places
// them for `segundos`, then goes off (they keep their places, a dragged
// piece is not pulled back) and the gate opens.
engine::Task<> AssentaGrade(engine::NodeRef caixa, double segundos = k_assenta);

}   // namespace app
