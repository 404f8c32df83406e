/*
 * Rebuilds the answer buttons under a container for each question. CopiaModelo is the one place
 * where a template is cloned, and CriaBotoesResposta calls it once per answer; LimpaFilhos clears
 * the container, listing the children to remove before it touches them.
 */
#include "app/activities/BotoesQuestao.h"

#include "app/activities/AtividadeBase.h"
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

engine::Node* CopiaModelo(const engine::Node* modelo, engine::Node* box, const std::string& nome)
{
    if (!modelo || !box)
        return nullptr;
    engine::Node* copia = box->add_child(modelo->clone());
    // A given name is set before awaken_tree, so the copy wakes with it; copies from
    // CriaBotoesResposta wake before theirs.
    if (!nome.empty())
        copia->set_name(nome);
    copia->set_shown(true);
    copia->awaken_tree();
    return copia;
}

std::vector<engine::Node*> CriaBotoesResposta(const engine::Node* modelo, engine::Node* box, const std::vector<std::string>& respostas)
{
    std::vector<engine::Node*> botoes;
    for (int32_t k : OrdemEmbaralhada(static_cast<int>(respostas.size()))) {
        engine::Node* copia = CopiaModelo(modelo, box);
        if (!copia)
            break;
        // The number counts the copies made, not the record's answers: with the order 2, 0, 1,
        // BtnResp_0 carries respostas[2].
        copia->set_name("BtnResp_" + std::to_string(botoes.size()));
        if (auto* t = copia->get_in_children<engine::Text>())
            t->set_text(respostas[static_cast<size_t>(k)]);
        botoes.push_back(copia);
    }
    return botoes;
}

}   // namespace app
