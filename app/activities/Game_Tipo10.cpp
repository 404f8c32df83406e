/*
 * Shows a question with one button per answer, previews the tapped answer in the gap and submits
 * it on Check. MostraQuestao keeps the text with its gaps in guardaPergunta; cliqueResp keeps the
 * tapped button in guardaBtn and builds the preview from that text; TestarAcerto judges guardaBtn.
 * LimpaQuestao resets both, so Check does nothing until an answer of the new question is tapped.
 */
#include "app/activities/Game_Tipo10.h"

#include "app/activities/BotoesQuestao.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo10);

void Game_Tipo10::describe(engine::ControllerBuilder<Game_Tipo10>& b)
{
    DescreveQuestao(b);
    b.field("CampoPergunta", &Game_Tipo10::CampoPergunta)
        .field("BoxBotoes", &Game_Tipo10::BoxBotoes)
        .field("BtnResp", &Game_Tipo10::BtnResp);
    b.op("TestarAcerto", &Game_Tipo10::TestarAcerto);
}

namespace {
constexpr engine::Color k_normal { 0xFF, 0xFF, 0xFF, 255 };
constexpr engine::Color k_marcado { 0xDC, 0xE6, 0xF7, 255 };
}

// For "I _____ tea" and "like", the gap is found at 2, so "I " and "like" go out and the search
// resumes at 7. Only pergunta is searched, so underscores in resposta are not filled; without a
// gap the text comes back unchanged.
std::string Game_Tipo10::PreencheLacuna(const std::string& pergunta, const std::string& resposta)
{
    const std::string lacuna = k_lacuna;
    std::string out;
    size_t de = 0;
    for (size_t p; (p = pergunta.find(lacuna, de)) != std::string::npos; de = p + lacuna.size())
        out.append(pergunta, de, p - de).append(resposta);
    out.append(pergunta, de, std::string::npos);
    return out;
}

void Game_Tipo10::LimpaQuestao()
{
    LimpaFilhos(BoxBotoes.get(), { "BtnCheck" });
    guardaBtn = {};
    guardaPergunta.clear();
}

void Game_Tipo10::MostraQuestao(const InfoGameTipo1& q)
{
    EscreveTexto(CampoPergunta, q.Pergunta);
    guardaPergunta = q.Pergunta;
    for (engine::Node* copia : CriaBotoesResposta(BtnResp.get(), BoxBotoes.get(), q.ListaResposta)) {
        if (auto* b = copia->get<engine::Button>()) {
            engine::NodeRef ref(copia);
            b->on_click.add([this, ref] { cliqueResp(ref.get()); });
        }
    }
    // The copies were added after the surviving BtnCheck, so its place is set again once they all
    // exist.
    if (engine::Node* check = BoxBotoes ? BoxBotoes->find_child("BtnCheck") : nullptr)
        check->bring_to_front();
    start(TempoDesativa(BoxBotoes));
}

void Game_Tipo10::cliqueResp(engine::Node* btn)
{
    if (!ControleLesson::PodeClicar || !btn)
        return;
    guardaBtn = engine::NodeRef(btn);
    // The answer in the gap is the one marked in the list.
    if (BoxBotoes)
        for (auto& filho : BoxBotoes->children())
            if (filho->name() != "BtnCheck")
                if (auto* s = filho->get<engine::Shape>())
                    s->set_fill(filho.get() == btn ? k_marcado : k_normal);
    // Built from the stored text, since the field may already have lost its gaps to an earlier
    // tap.
    EscreveTexto(CampoPergunta, PreencheLacuna(guardaPergunta, TextoDoBotao(btn)));
}

void Game_Tipo10::TestarAcerto()
{
    if (!ControleLesson::PodeClicar || !guardaBtn)
        return;
    const InfoGameTipo1* q = Atual();
    if (!q)
        return;
    ControleLesson::PodeClicar.fecha();
    bool acertou = RespostaCerta(TextoDoBotao(guardaBtn.get()), q->ListaResposta);
    if (acertou) {
        EscreveTexto(CampoPergunta, q->RespostaCompleta);
        cursor.MarcaRemover();
    }
    // After a first wrong answer the tapped answer and its preview stay: Check may submit it again.
    JulgaAtual(q->Pergunta, acertou, 0, Proxima());
}

}   // namespace app
