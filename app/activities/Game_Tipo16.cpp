#include "app/activities/Game_Tipo16.h"

#include "engine/Components.h"

#include <algorithm>

namespace app {

AULA_CONTROLLER(Game_Tipo16);

void Game_Tipo16::describe(engine::ControllerBuilder<Game_Tipo16>& b)
{
    b.field("BoxBotoes", &Game_Tipo16::BoxBotoes)
        .field("ModeloBtnImg", &Game_Tipo16::ModeloBtnImg)
        .field("BtnAudio", &Game_Tipo16::BtnAudio)
        .event("FuncaoRecomecar", &Game_Tipo16::FuncaoRecomecar);
    b.op("Recomecar", &Game_Tipo16::Recomecar);
}

// ---------------------------------------------------------------- rules
bool Game_Tipo16::FormaCompartilhada(const std::vector<InfoTipo16>& lista)
{
    return lista.empty() || lista.front().ListaResposta.size() < 2;
}

Game_Tipo16::AjusteGrade Game_Tipo16::GradeDe(int qntResp)
{
    if (qntResp >= 5)
        return { 0.0f, std::nullopt, std::nullopt };
    if (qntResp == 2)
        return { 270.0f, std::nullopt, 2 };
    if (qntResp == 3)
        return { 110.0f, std::nullopt, 2 };
    return { 110.0f, 0.0f, std::nullopt };
}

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

// ---------------------------------------------------------------- start-up
void Game_Tipo16::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    escuta.LigaSom(node(), BtnAudio);
    preencheLista();
    start(tempoDownload());
}

void Game_Tipo16::preencheLista()
{
    escuta.Preenche();
    int qntImg = QuantidadeFiguras(ControleLesson::ListaConteudoAtividade);
    // Shared pictures answer question n with picture n + 1: every question
    // gets a slot, at worst the "no picture" tile.
    if (FormaCompartilhada(escuta.lista))
        qntImg = std::max(qntImg, static_cast<int>(escuta.lista.size()));
    escuta.listaImg.Prepara(qntImg);
}

engine::Task<> Game_Tipo16::tempoDownload()
{
    auto baixa = escuta.Baixa();
    if (!co_await baixa)
        co_return;
    Pronto();
}

void Game_Tipo16::Pronto()
{
    if (escuta.lista.empty()) {
        escuta.cursor.lesson.Pronta();
        escuta.cursor.lesson.Termina();
        return;
    }
    if (TodasImgs()) {
        colocarImagens();
        escuta.cursor.lesson.Pronta();
        conteudoRodada();
        return;
    }
    colocarImagensRodada(true);
}

// ---------------------------------------------------------------- layout
void Game_Tipo16::colocarImagens()
{
    if (!BoxBotoes || !ModeloBtnImg)
        return;
    const ConjuntoFiguras& set = escuta.listaImg;
    for (int32_t i : OrdemEmbaralhada(set.Quantidade()))
        CriaBotaoFigura(*ModeloBtnImg, *BoxBotoes, "Figura_" + std::to_string(i + 1), set[i].Img, [this, i] { testarAcerto(i); });
}

void Game_Tipo16::colocarImagensRodada(bool primeira)
{
    if (!primeira)
        LimpaFilhos(BoxBotoes.get());
    if (auto* g = BoxBotoes ? BoxBotoes->get<engine::GridLayout>() : nullptr) {
        AjusteGrade a = GradeDe(static_cast<int>(escuta.lista.front().ListaResposta.size()));
        if (a.esquerda)
            g->padding.left = *a.esquerda;
        if (a.topo)
            g->padding.top = *a.topo;
        if (a.colunas)
            g->columns = *a.colunas;
        BoxBotoes->mark_dirty();
    }
    const InfoTipo16* q = escuta.Atual();
    if (BoxBotoes && ModeloBtnImg && q) {
        const ConjuntoFiguras& set = escuta.listaImg;
        auto figuras = FigurasDaQuestao(set, q->ListaResposta);
        for (int32_t k : OrdemEmbaralhada(static_cast<int>(figuras.size()))) {
            const FiguraQuestao& f = figuras[static_cast<size_t>(k)];
            int numero = set.PorNome(f.Str);
            std::string nome = numero >= 0 ? "Figura_" + std::to_string(numero + 1) : "Figura_" + f.Str;
            std::string str = f.Str;
            CriaBotaoFigura(*ModeloBtnImg, *BoxBotoes, nome, f.Img, [this, str] { testarAcerto2(str); });
        }
    }
    if (primeira) {
        escuta.cursor.lesson.Pronta();
        escuta.Abre();
    }
}

// ---------------------------------------------------------------- a question
void Game_Tipo16::conteudoRodada()
{
    const InfoTipo16* q = escuta.Atual();
    if (!q) {
        escuta.cursor.lesson.Termina();
        return;
    }
    if (!TodasImgs() && q->ListaResposta.size() > 1)
        colocarImagensRodada(false);
    escuta.Abre();
}

void Game_Tipo16::testarAcerto(int id)
{
    if (escuta.Aceita())
        escuta.Responde(*this, id == escuta.cursor.Atual(), [this] { conteudoRodada(); });
}

void Game_Tipo16::testarAcerto2(const std::string& nome)
{
    if (escuta.Aceita()) {
        const auto& itens = escuta.Atual()->ListaResposta;
        escuta.Responde(*this, !itens.empty() && nome == itens.front(), [this] { conteudoRodada(); });
    }
}

void Game_Tipo16::Recomecar()
{
    escuta.cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
