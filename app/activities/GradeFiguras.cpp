/*
 * Reads picture counts from the records, keeps the pictures in numbered slots and builds the
 * buttons that show them. Prepara lays out the named slots first, and Guarda then fills them by
 * index, so a slot's place never depends on which downloads succeed. CriaBotaoFigura copies a
 * model and lets MostraFigura choose between picture and tile. AssentaGrade runs once the buttons
 * exist, holding the answer gate shut while the layout places them.
 */
#include "app/activities/GradeFiguras.h"

#include "app/activities/AtividadeBase.h"
#include "app/lesson/ControleLesson.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

#include <algorithm>

namespace app {

// ---------------------------------------------------------------- picture count
namespace {
int CampoDoUltimo(const std::vector<std::string>& registros, size_t campo)
{
    int valor = 0;
    // An unreadable field overwrites too: fields "4", "6" and "x" give 0, not 6.
    for (const auto& texto : registros)
        valor = RegistroAtividade(texto).numero(campo).value_or(0);
    return std::max(valor, 0);
}
}

int QuantidadeFiguras(const std::vector<std::string>& registros) { return CampoDoUltimo(registros, RegistroAtividade::Imagem); }
int TempoCronometro(const std::vector<std::string>& registros) { return CampoDoUltimo(registros, RegistroAtividade::Timer); }

// ---------------------------------------------------------------- numbered set
void ConjuntoFiguras::Prepara(int quantidade)
{
    lista.clear();
    // Names count from 1 and slots from 0, so the picture named with m = 3 sits in slot 2.
    for (int m = 1; m <= quantidade; ++m)
        lista.push_back({ NomeMidia(m), nullptr });
}

int ConjuntoFiguras::PorNome(const std::string& nome) const
{
    for (int i = 0; i < Quantidade(); ++i)
        if (lista[static_cast<size_t>(i)].Str == nome)
            return i;
    return -1;
}

void ConjuntoFiguras::Guarda(int i, std::shared_ptr<engine::Image> img)
{
    // A null picture or an index outside the prepared slots is ignored, leaving the set as it was.
    if (Valido(i) && img)
        lista[static_cast<size_t>(i)].Img = std::move(img);
}

// ---------------------------------------------------------------- showing a picture
void MostraFigura(engine::Node* no, const std::shared_ptr<engine::Image>& img)
{
    auto* p = no ? no->get_in_children<engine::Picture>() : nullptr;
    if (!p)
        return;
    if (img) {
        p->set_image(img);
        p->set_native_size();
        return;
    }
    p->set_asset(k_semFigura);
    p->set_image(nullptr);
    // The tile gets a fixed square, whatever size an earlier picture left on the node.
    p->node()->rect().size = { k_tamanhoSemFigura, k_tamanhoSemFigura };
}

// ---------------------------------------------------------------- picture buttons
engine::Node* CriaBotaoFigura(const engine::Node& modelo, engine::Node& grade, const std::string& nome,
    const std::shared_ptr<engine::Image>& img, std::function<void()> clique)
{
    engine::Node* copia = CopiaModelo(&modelo, &grade, nome);
    MostraFigura(copia, img);
    if (clique)
        if (auto* b = copia->get<engine::Button>())
            b->on_click.add(std::move(clique));
    return copia;
}

void LigaGrade(engine::Node* caixa, bool ligada)
{
    if (!caixa)
        return;
    if (auto* g = caixa->get<engine::GridLayout>())
        g->set_enabled(ligada);
}

engine::Task<> AssentaGrade(engine::NodeRef caixa, double segundos)
{
    // The value from this closing goes back to abreSe below, which ties the reopening to it
    // instead of opening unconditionally.
    auto vez = ControleLesson::PodeClicar.fecha();
    LigaGrade(caixa.get(), true);
    co_await engine::wait_seconds(segundos);
    LigaGrade(caixa.get(), false);
    ControleLesson::PodeClicar.abreSe(vez);
}

}   // namespace app
