#include "app/activities/Game_Tipo16.h"

#include "app/server/ControleInfos.h"
#include "app/server/RegistroAtividade.h"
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
    if (auto* b = BtnAudio ? BtnAudio->get<engine::Button>() : nullptr)
        b->on_click.add([this] { tocarAudio(); });
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    engine::Engine::current().start(node(), tempoDownload());
}

void Game_Tipo16::preencheLista()
{
    lista.clear();
    for (const auto& texto : ControleLesson::ListaConteudoAtividade)
        lista.push_back({ RegistroAtividade(texto).ListaRespostas(), nullptr });
    qntImg = QuantidadeFiguras(ControleLesson::ListaConteudoAtividade);
    // Shared pictures answer question n with picture n + 1: every question
    // gets a slot, at worst the "no picture" tile.
    if (FormaCompartilhada(lista))
        qntImg = std::max(qntImg, static_cast<int>(lista.size()));
    listaImg.Prepara(qntImg);
}

engine::Task<> Game_Tipo16::tempoDownload()
{
    auto audios = BaixaGravacoes(static_cast<int>(lista.size()), "", [this](int i, std::shared_ptr<engine::AudioClip> clip) {
        lista[static_cast<size_t>(i)].Audio = std::move(clip);
    });
    if (!co_await audios)
        co_return;
    auto imagens = BaixaImagens(qntImg, Midia::Png, [this](int i, std::shared_ptr<engine::Image> img) {
        listaImg.Guarda(i, std::move(img));
    });
    if (!co_await imagens)
        co_return;
    Pronto();
}

void Game_Tipo16::Pronto()
{
    qntResp = lista.empty() ? 0 : static_cast<int>(lista.front().ListaResposta.size());
    todasImgs = FormaCompartilhada(lista);
    if (lista.empty()) {
        AtividadePronta();
        TerminaAtividade();
        return;
    }
    if (todasImgs) {
        colocarImagens();
        AtividadePronta();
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
    for (int32_t i : OrdemEmbaralhada(listaImg.Quantidade()))
        CriaBotaoFigura(*ModeloBtnImg, *BoxBotoes, "Figura_" + std::to_string(i + 1), listaImg[i].Img, [this, i] { testarAcerto(i); });
}

void Game_Tipo16::colocarImagensRodada(bool primeira)
{
    if (!primeira)
        RemoveFilhos(BoxBotoes.get());
    if (auto* g = BoxBotoes ? BoxBotoes->get<engine::GridLayout>() : nullptr) {
        AjusteGrade a = GradeDe(qntResp);
        if (a.esquerda)
            g->padding.left = *a.esquerda;
        if (a.topo)
            g->padding.top = *a.topo;
        if (a.colunas)
            g->columns = *a.colunas;
        BoxBotoes->mark_dirty();
    }
    int atual = cursor.Atual();
    if (BoxBotoes && ModeloBtnImg && atual >= 0) {
        auto figuras = FigurasDaQuestao(listaImg, lista[static_cast<size_t>(atual)].ListaResposta);
        for (int32_t k : OrdemEmbaralhada(static_cast<int>(figuras.size()))) {
            const FiguraQuestao& f = figuras[static_cast<size_t>(k)];
            int numero = listaImg.PorNome(f.Str);
            std::string nome = numero >= 0 ? "Figura_" + std::to_string(numero + 1) : "Figura_" + f.Str;
            std::string str = f.Str;
            CriaBotaoFigura(*ModeloBtnImg, *BoxBotoes, nome, f.Img, [this, str] { testarAcerto2(str); });
        }
    }
    if (primeira) {
        AtividadePronta();
        portao.Fecha();
        ControleLesson::PodeClicar = true;
        tocarAudio();
    }
}

// ---------------------------------------------------------------- a question
void Game_Tipo16::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0) {
        TerminaAtividade();
        return;
    }
    if (!todasImgs && lista[static_cast<size_t>(atual)].ListaResposta.size() > 1)
        colocarImagensRodada(false);
    portao.Fecha();
    ControleLesson::PodeClicar = true;
    tocarAudio();
}

void Game_Tipo16::tocarAudio()
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || atual < 0)
        return;
    portao.Toca(lista[static_cast<size_t>(atual)].Audio);
}

void Game_Tipo16::testarAcerto(int id)
{
    if (!ControleLesson::PodeClicar || !portao.clicouAudio)
        return;
    ControleLesson::PodeClicar = false;
    Resultado(id == cursor.Atual());
}

void Game_Tipo16::testarAcerto2(const std::string& nome)
{
    if (!ControleLesson::PodeClicar || !portao.clicouAudio)
        return;
    int atual = cursor.Atual();
    if (atual < 0)
        return;
    ControleLesson::PodeClicar = false;
    const auto& itens = lista[static_cast<size_t>(atual)].ListaResposta;
    Resultado(!itens.empty() && nome == itens.front());
}

void Game_Tipo16::Resultado(bool acertou)
{
    if (acertou)
        cursor.MarcaRemover();
    Julga(cursor.Atual(), "", acertou, [this](bool terminou) {
        if (!terminou) {
            ControleLesson::PodeClicar = true;
            return;
        }
        bool fim = cursor.Avanca();
        engine::Engine::current().start(node(), PausaProxRodada(fim, nullptr, [this] { conteudoRodada(); }));
    });
}

void Game_Tipo16::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

} // namespace app
