#include "app/tools/Amostra.h"

#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Amostra);

void Amostra::describe(engine::ControllerBuilder<Amostra>& b)
{
    b.field("Mensagem", &Amostra::Mensagem)
        .field("Eco", &Amostra::Eco)
        .field("Alvo", &Amostra::Alvo)
        .op("Tocar", &Amostra::Tocar)
        .op("Ecoar", &Amostra::Ecoar)
        .op("Soltar", &Amostra::Soltar);
}

void Amostra::Escreve(const engine::NodeRef& alvo, std::string texto)
{
    if (alvo)
        if (auto* t = alvo->get<engine::Text>())
            t->set_text(std::move(texto));
}

void Amostra::Tocar() { Escreve(Mensagem, "Toques: " + std::to_string(++toques)); }

void Amostra::Ecoar(std::string texto) { Escreve(Eco, std::move(texto)); }

void Amostra::Soltar(engine::Node* peca)
{
    // The drop has just moved the piece: its world rect is from this frame's
    // last layout plus the drag's own moves, which keep it in step.
    bool dentro = peca && Alvo && Alvo->world_rect().contains(peca->world_rect().centre());
    Escreve(Mensagem, dentro ? "Peça no alvo" : "Peça fora do alvo");
}

}   // namespace app
