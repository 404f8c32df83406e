/*
 * Runs one pick-list question, from showing it to judging the pick. Mostra fills the entries and
 * opens the answer gate, SelecionaResp stores the text of the chosen entry, and Check compares
 * that text with the first answer. Check shuts the gate, so OutraTentativa or the next Mostra has
 * to follow before the student can pick again. The pick is held as text, not as an index into the
 * shuffled entries.
 */
#include "app/activities/ListaEscolha.h"

#include "app/activities/AtividadeBase.h"
#include "app/lesson/ControleLesson.h"
#include "engine/Components.h"
#include "engine/Engine.h"

#include <algorithm>
#include <cstdint>

namespace app {

namespace {
bool TemOpcao(const std::vector<std::string>& respostas)
{
    return std::any_of(respostas.begin(), respostas.end(), [](const std::string& r) { return !r.empty(); });
}
}

void ListaEscolha::Mostra(const std::string& pergunta, const std::vector<std::string>& respostas)
{
    EscreveTexto(CampoSelect, Legenda);
    respSelecionada.clear();
    // Only the indexes are shuffled. The answers keep their order, which is why Check can still
    // take the first one as right.
    std::vector<int32_t> ordem = OrdemEmbaralhada(static_cast<int>(respostas.size()));
    EscreveTexto(CampoPergunta, pergunta);
    if (BoxBotoes) {
        size_t k = 0;
        for (auto& filho : BoxBotoes->children()) {
            // With 3 answers and 5 entries, the entries at k = 3 and 4 get no answer and are
            // emptied and hidden.
            const std::string* resposta = k < ordem.size() ? &respostas[static_cast<size_t>(ordem[k])] : nullptr;
            if (auto* t = filho->get_in_children<engine::Text>())
                t->set_text(resposta ? *resposta : std::string());
            // An entry with nothing to offer would submit an empty pick.
            filho->set_shown(resposta && !resposta->empty());
            ++k;
        }
    }
    // Opened last, when the caption, the pick and the entries all belong to the new question.
    ControleLesson::PodeClicar.abre();
}

void ListaEscolha::CliqueCheckBox()
{
    if (!ControleLesson::PodeClicar || !BoxBotoes)
        return;
    // This is a toggle. SelecionaResp relies on the list being open when an entry is pressed, so
    // that the same call closes it.
    BoxBotoes->set_shown(!BoxBotoes->shown());
}

void ListaEscolha::SelecionaResp(engine::Node* btn)
{
    if (!ControleLesson::PodeClicar || !btn)
        return;
    respSelecionada = TextoDoBotao(btn);
    EscreveTexto(CampoSelect, respSelecionada);
    CliqueCheckBox();
}

std::optional<bool> ListaEscolha::Check(const std::vector<std::string>& respostas, const std::string& completa)
{
    if (!ControleLesson::PodeClicar)
        return std::nullopt;
    // A record that offers nothing to pick is submitted as wrong, so the
    // activity cannot stall on it.
    if (respSelecionada.empty() && TemOpcao(respostas))
        return std::nullopt;
    ControleLesson::PodeClicar.fecha();
    // Texts are compared, so an entry that repeats the first answer also counts as right. An empty
    // pick is wrong even if the first answer is empty.
    bool acertou = !respSelecionada.empty() && !respostas.empty() && respSelecionada == respostas.front();
    if (acertou)
        EscreveTexto(CampoPergunta, completa);
    // Cleared after judging, so a second try needs a new pick before Check accepts it.
    respSelecionada.clear();
    return acertou;
}

void ListaEscolha::OutraTentativa(engine::Component& dono, CursorQuestao& cursor)
{
    EscreveTexto(CampoSelect, Legenda);
    SegueQuestao(dono, cursor, false, EsperaAposErro);
}

}   // namespace app
