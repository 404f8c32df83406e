/*
 * Lays out picture buttons for the questions of EscutaFiguras and judges the one pressed. When
 * TodasImgs() holds, colocarImagens places the whole set once and testarAcerto compares positions;
 * otherwise colocarImagensRodada places each question's own pictures and testarAcerto2 compares
 * names. The first layout is made at the end of BaixaMidia, and primeiraPosta tells MostraQuestao
 * not to build it a second time.
 */
#include "app/activities/Game_Tipo16.h"

#include "engine/Components.h"

#include <algorithm>
#include <utility>

namespace app {

AULA_CONTROLLER(Game_Tipo16);

// ---------------------------------------------------------------- rules
bool Game_Tipo16::FormaCompartilhada(const std::vector<InfoTipo16>& lista)
{
    // The first record decides for the whole list: fewer than two items there means shared
    // pictures, and so does an empty list.
    return lista.empty() || lista.front().ListaResposta.size() < 2;
}

Game_Tipo16::AjusteGrade Game_Tipo16::GradeDe(int qntResp)
{
    // An empty optional leaves that grid setting as it is. The last return serves 4 answers, and
    // also 0 or 1.
    if (qntResp >= 5)
        return { 0.0f, std::nullopt, std::nullopt };
    if (qntResp == 2)
        return { 270.0f, std::nullopt, 2 };
    if (qntResp == 3)
        return { 110.0f, std::nullopt, 2 };
    return { 110.0f, 0.0f, std::nullopt };
}

// Keeps the order of the set, not of the items. A wrong item without an image is dropped, but the
// right one always gets an entry: for items "cat", "dog", "sun" where only "dog" has an image, the
// result is "dog" plus "cat" with a null image.
std::vector<Game_Tipo16::FiguraQuestao> Game_Tipo16::FigurasDaQuestao(const ConjuntoFiguras& set, const std::vector<std::string>& itens)
{
    std::vector<FiguraQuestao> out;
    const std::string* certa = itens.empty() ? nullptr : &itens.front();
    bool temCerta = false;
    for (const auto& fig : set.lista)
        for (const auto& item : itens) {
            if (item != fig.Str)
                continue;
            bool eCerta = certa && item == *certa;
            if (!fig.Img && !eCerta)
                continue;
            out.push_back({ fig.Str, fig.Img });
            temCerta = temCerta || eCerta;
        }
    if (certa && !temCerta)
        out.push_back({ *certa, nullptr });
    return out;
}

// ---------------------------------------------------------------- steps
void Game_Tipo16::PreencheLista()
{
    // The base goes first, because the shape and size of `lista` are read below.
    EscutaFiguras::PreencheLista();
    int qntImg = QuantidadeFiguras(ControleLesson::ListaConteudoAtividade);
    // Shared pictures answer question n with picture n + 1: every question
    // gets a slot, at worst the "no picture" tile.
    if (FormaCompartilhada(lista))
        qntImg = std::max(qntImg, static_cast<int>(lista.size()));
    // With 4 pictures and 6 questions in the shared form, 6 slots are prepared.
    listaImg.Prepara(qntImg);
}

engine::Task<bool> Game_Tipo16::BaixaMidia()
{
    auto baixa = EscutaFiguras::BaixaMidia();
    bool chegou = co_await baixa;
    // The pictures are laid out as they come, before the panels show.
    if (chegou)
        colocaPrimeira();
    co_return chegou;
}

void Game_Tipo16::colocaPrimeira()
{
    const InfoTipo16* q = Atual();
    if (!q)
        return;
    // The full set stays for the whole activity, so primeiraPosta is not needed here:
    // MostraQuestao tests TodasImgs() itself.
    if (TodasImgs()) {
        colocarImagens();
        return;
    }
    colocarImagensRodada(*q);
    primeiraPosta = true;
}

void Game_Tipo16::MostraQuestao(const InfoTipo16& q)
{
    // A single-item record keeps the pictures of the question before.
    bool posta = std::exchange(primeiraPosta, false);
    // The exchange above clears the flag, so it spares one call only. Later questions empty the
    // box first, or the new buttons would join the old ones.
    if (!posta && !TodasImgs() && q.ListaResposta.size() > 1) {
        LimpaFilhos(BoxBotoes.get());
        colocarImagensRodada(q);
    }
    Abre();
}

// ---------------------------------------------------------------- layout
void Game_Tipo16::colocarImagens()
{
    if (!BoxBotoes || !ModeloBtnImg)
        return;
    const ConjuntoFiguras& set = listaImg;
    // Only the placing order is shuffled. `i` remains the picture's index in the set, so the
    // button named "Figura_1" reports 0 wherever it lands.
    for (int32_t i : OrdemEmbaralhada(set.Quantidade()))
        CriaBotaoFigura(*ModeloBtnImg, *BoxBotoes, "Figura_" + std::to_string(i + 1), set[i].Img, [this, i] { testarAcerto(i); });
}

void Game_Tipo16::colocarImagensRodada(const InfoTipo16& q)
{
    if (auto* g = BoxBotoes ? BoxBotoes->get<engine::GridLayout>() : nullptr) {
        // The grid follows the first record's answer count, not that of `q`, so it is the same for
        // every question. `lista` must not be empty here.
        AjusteGrade a = GradeDe(static_cast<int>(lista.front().ListaResposta.size()));
        engine::Insets p = g->padding();
        if (a.esquerda)
            p.left = *a.esquerda;
        if (a.topo)
            p.top = *a.topo;
        g->set_padding(p);
        if (a.colunas)
            g->set_columns(*a.colunas);
    }
    if (!BoxBotoes || !ModeloBtnImg)
        return;
    const ConjuntoFiguras& set = listaImg;
    auto figuras = FigurasDaQuestao(set, q.ListaResposta);
    for (int32_t k : OrdemEmbaralhada(static_cast<int>(figuras.size()))) {
        const FiguraQuestao& f = figuras[static_cast<size_t>(k)];
        // A right answer that is missing from the set has no number; its text then completes the
        // node name.
        int numero = set.PorNome(f.Str);
        std::string nome = numero >= 0 ? "Figura_" + std::to_string(numero + 1) : "Figura_" + f.Str;
        std::string str = f.Str;
        CriaBotaoFigura(*ModeloBtnImg, *BoxBotoes, nome, f.Img, [this, str] { testarAcerto2(str); });
    }
}

// ---------------------------------------------------------------- judging
void Game_Tipo16::testarAcerto(int id)
{
    // Picture and question share an index: at cursor position 2 the right button is "Figura_3",
    // whose id is 2.
    if (Aceita())
        Responde(id == cursor.Atual());
}

void Game_Tipo16::testarAcerto2(const std::string& nome)
{
    if (Aceita()) {
        // Item 0 is the right answer. Names are compared because a figure added without a place in
        // the set has no index to compare.
        const auto& itens = Atual()->ListaResposta;
        Responde(!itens.empty() && nome == itens.front());
    }
}

}   // namespace app
