/*
 * Turns each record into a line of text with open blanks and a shuffled set of pieces, then checks
 * the pieces one at a time as they are dropped. MostraQuestao rebuilds the state for a question:
 * listaResp holds what each blank expects, celulas the text as displayed. TestarAcerto marks
 * entries in listaResp, copies the piece into celulas, and finishes the question once contAcerto
 * reaches quantidadeResposta. The static rules touch no member state, so they can be checked apart
 * from the scene.
 */
#include "app/activities/Game_Tipo17.h"

#include "app/activities/GradeFiguras.h"
#include "app/lesson/ArrastarSoltar.h"
#include "engine/Components.h"
#include "engine/Utf8.h"

namespace app {

AULA_CONTROLLER(Game_Tipo17);

void Game_Tipo17::describe(engine::ControllerBuilder<Game_Tipo17>& b)
{
    DescreveQuestao(b);
    b.field("CampoPergunta", &Game_Tipo17::CampoPergunta)
        .field("BoxBotoes", &Game_Tipo17::BoxBotoes)
        .field("ModeloBtn", &Game_Tipo17::ModeloBtn)
        .field("Img", &Game_Tipo17::Img);
    b.op("TestarAcerto", &Game_Tipo17::TestarAcerto);
}

// ---------------------------------------------------------------- rules
std::vector<std::string> Game_Tipo17::Caracteres(std::string_view texto)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < texto.size();) {
        // The step is the byte length of one character, so "pão" (4 bytes) gives 3 entries. Cells
        // and the complete text can then be compared by index.
        size_t n = engine::utf8_char_size(texto, i);
        out.emplace_back(texto.substr(i, n));
        i += n;
    }
    return out;
}

std::vector<InfoRespTipo17> Game_Tipo17::Espacos(const std::string& pergunta, const std::vector<std::string>& itens)
{
    std::vector<InfoRespTipo17> out;
    if (pergunta == "-")
        return out;
    // Scanning bytes is enough here: in UTF-8 the byte of '_' cannot occur inside a longer
    // character.
    for (char c : pergunta)
        if (c == '_') {
            size_t k = out.size();
            // A blank beyond the last item is still counted, but it expects empty text.
            out.push_back({ k < itens.size() ? itens[k] : std::string(), false });
        }
    return out;
}

bool Game_Tipo17::ModoLetra(const std::vector<std::string>& itens, bool review)
{
    // In review "ab" still counts as a letter piece; otherwise it already makes the question a
    // word one. An empty list gives true.
    size_t limite = review ? 3 : 2;
    for (const auto& t : itens)
        if (Caracteres(t).size() >= limite)
            return false;
    return true;
}

int Game_Tipo17::MarcaEspacos(std::vector<InfoRespTipo17>& espacos, const std::string& peca)
{
    int marcados = 0;
    // One piece fills all open blanks that expect it: with blanks wanting a, b, a, the piece "a"
    // returns 2. Entries already filled are skipped, so no blank is counted twice.
    for (auto& e : espacos)
        if (e.GetStrResp() == peca && !e.GetAcertou()) {
            e.SetAcertou(true);
            ++marcados;
        }
    return marcados;
}

void Game_Tipo17::EscrevePeca(std::vector<std::string>& celulas, const std::string& peca, const std::vector<std::string>& completa)
{
    if (peca.empty())
        return;
    // With cells "c_s_", complete text "casa" and piece "a", positions 1 and 3 both match and the
    // cells become "casa". Only the first character is compared, but the whole piece goes into the
    // cell.
    std::string primeira = Caracteres(peca).front();
    for (size_t i = 0; i < celulas.size() && i < completa.size(); ++i)
        if (celulas[i] == "_" && completa[i] == primeira)
            celulas[i] = peca;
}

// ---------------------------------------------------------------- start-up
engine::Task<bool> Game_Tipo17::BaixaMidia()
{
    return BaixaImagensEm(lista, &InfoGameTipo17::Imagem, Midia::Png);
}

// ---------------------------------------------------------------- a question
void Game_Tipo17::mostraTexto()
{
    std::string texto;
    for (const auto& c : celulas)
        texto += c;
    EscreveTexto(CampoPergunta.get(), texto);
}

void Game_Tipo17::MostraQuestao(const InfoGameTipo17& q)
{
    // Nothing is taken while the pieces settle. Cleared here rather than in
    // LimpaQuestao: the last question's pieces stay as they are when the
    // activity ends.
    ControleLesson::PodeClicar.fecha();
    ArrastarSoltar::Deselecionar();
    LimpaFilhos(BoxBotoes.get());
    quantidadeResposta = 0;
    contAcerto = 0;

    // Only the pieces follow this order. listaResp is built from the record's own order, so blank
    // k keeps expecting item k.
    auto ordem = OrdemEmbaralhada(static_cast<int>(q.ListaResposta.size()));
    listaResp = Espacos(q.Pergunta, q.ListaResposta);
    celulas = q.Pergunta == "-" ? std::vector<std::string>() : Caracteres(q.Pergunta);
    mostraTexto();
    quantidadeResposta = static_cast<int>(listaResp.size());
    MostraFigura(Img.get(), q.Imagem);

    letra = ModoLetra(q.ListaResposta, Lesson::Review);
    if (auto* g = BoxBotoes ? BoxBotoes->get<engine::GridLayout>() : nullptr)
        g->set_cell_size({ letra ? k_larguraLetra : k_larguraPalavra, k_alturaCelula });
    if (BoxBotoes && ModeloBtn)
        for (size_t k = 0; k < ordem.size(); ++k) {
            engine::Node* peca = CopiaModelo(ModeloBtn.get(), BoxBotoes.get(), "Peca_" + std::to_string(k));
            EscreveTexto(peca, q.ListaResposta[static_cast<size_t>(ordem[k])]);
        }
    // Without blanks listaResp is empty, yet one right piece must still complete the question.
    // TestarAcerto tells this case by the empty listaResp, not by this count.
    if (quantidadeResposta == 0)
        quantidadeResposta = 1;
    start(AssentaGrade(BoxBotoes));
}

void Game_Tipo17::TestarAcerto(engine::Node* peca)
{
    const InfoGameTipo17* questao = Atual();
    if (!ControleLesson::PodeClicar || !peca || !questao)
        return;
    // Closed before judging so that a second drop cannot count meanwhile. This method opens it
    // again only when blanks remain.
    ControleLesson::PodeClicar.fecha();
    const auto& q = *questao;
    std::string texto = TextoDoBotao(peca);
    int marcados = 0;
    if (listaResp.empty())
        marcados = RespostaCerta(texto, q.ListaResposta) ? 1 : 0;
    else
        marcados = MarcaEspacos(listaResp, texto);
    if (marcados == 0) {
        JulgaAtual(q.Pergunta, false, k_esperaNovaTentativa, Proxima());
        return;
    }
    // Blanks expecting the same piece are all filled by it, and all count.
    contAcerto += marcados;
    // A question with a single answer skips this, since its final text is written below at once.
    if (quantidadeResposta > 1) {
        if (auto* s = peca->get<engine::Shape>()) {
            s->set_fill({ 0x2E, 0xAD, 0x5B, 255 });
            s->set_outline({ 0x2E, 0xAD, 0x5B, 255 });
        }
        if (auto* t = peca->get_in_children<engine::Text>())
            t->set_color({ 255, 255, 255, 255 });
        // The piece has done its work and stays in view, so it must no longer be draggable.
        if (auto* arrasta = peca->get<ArrastarSoltar>())
            arrasta->set_enabled(false);
        EscrevePeca(celulas, texto, Caracteres(q.RespostaCompleta));
        mostraTexto();
    }
    // With three blanks, a piece that fills two leaves 2 < 3, and the next piece may be dropped.
    if (contAcerto < quantidadeResposta) {
        ControleLesson::PodeClicar.abre();
        return;
    }
    // In word mode the first item alone is shown. front() is safe to call there: letra is false
    // only when some item was long enough, so the list is not empty.
    EscreveTexto(CampoPergunta.get(), letra ? q.RespostaCompleta : q.ListaResposta.front());
    cursor.MarcaRemover();
    JulgaAtual(q.Pergunta, true, 0, Proxima());
}

}   // namespace app
