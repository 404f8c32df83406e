#include "app/activities/BotoesQuestao.h"

#include "app/activities/AtividadeBase.h"
#include "app/lesson/ControleLesson.h"
#include "engine/Components.h"

#include <algorithm>
#include <vector>

namespace app {

void LimpaFilhos(engine::Node* box, std::initializer_list<std::string_view> sobreviventes)
{
    if (!box)
        return;
    std::vector<engine::Node*> sair;
    for (auto& filho : box->children())
        if (std::find(sobreviventes.begin(), sobreviventes.end(), std::string_view(filho->name())) == sobreviventes.end())
            sair.push_back(filho.get());
    for (engine::Node* n : sair) {
        n->set_shown(false);
        n->queue_free();
    }
}

engine::Node* CopiaModelo(const engine::Node* modelo, engine::Node* box)
{
    if (!modelo || !box)
        return nullptr;
    engine::Node* copia = box->add_child(modelo->clone());
    copia->set_shown(true);
    copia->awaken_tree();
    return copia;
}

engine::Task<> Assenta(engine::NodeRef box, std::function<void()> pronto)
{
    ControleLesson::PodeClicar = false;
    LigaLayout(box.get(), true);
    auto assenta = TempoDesativa(box);
    co_await assenta;
    if (pronto)
        pronto();
}

} // namespace app
