#include "app/activities/Game_Tipo27.h"

#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

#include <algorithm>

namespace app {

AULA_CONTROLLER(Game_Tipo27);

void Game_Tipo27::describe(engine::ControllerBuilder<Game_Tipo27>& b)
{
    b.field("BoxBotoes", &Game_Tipo27::BoxBotoes)
        .field("ModeloBtnImg", &Game_Tipo27::ModeloBtnImg)
        .field("BtnAudio", &Game_Tipo27::BtnAudio)
        .event("FuncaoRecomecar", &Game_Tipo27::FuncaoRecomecar);
    b.op("Recomecar", &Game_Tipo27::Recomecar).op("testarAcerto", &Game_Tipo27::testarAcerto);
}

// ---------------------------------------------------------------- rules
std::vector<int> Game_Tipo27::EscolheFiguras(const ConjuntoFiguras& set, int propria, const std::vector<int32_t>& embaralhados)
{
    std::vector<int> out;
    if (!set.Valido(propria))
        return out;
    out.push_back(propria);
    for (int32_t k : embaralhados) {
        if (static_cast<int>(out.size()) >= k_figurasPorQuestao)
            break;
        // Tiles of missing pictures would look alike: only pictures that
        // arrived stand as the other choices.
        if (k != propria && set.Valido(k) && set[k].Img)
            out.push_back(k);
    }
    return out;
}

// ---------------------------------------------------------------- start-up
void Game_Tipo27::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    if (auto* b = BtnAudio ? BtnAudio->get<engine::Button>() : nullptr)
        b->on_click.add([this] { tocarAudio(); });
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    engine::Engine::current().start(node(), tempoDownload());
}

void Game_Tipo27::preencheLista()
{
    lista.clear();
    for (const auto& texto : ControleLesson::ListaConteudoAtividade)
        lista.push_back({ RegistroAtividade(texto).ListaRespostas(), nullptr });
    // Every question has its own picture slot, at worst the tile.
    qntImg = std::max(QuantidadeFiguras(ControleLesson::ListaConteudoAtividade), static_cast<int>(lista.size()));
    listaImg.Prepara(qntImg);
}

engine::Task<> Game_Tipo27::tempoDownload()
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
    AtividadePronta();
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo27::conteudoRodada()
{
    if (cursor.Atual() < 0) {
        TerminaAtividade();
        return;
    }
    RemoveFilhos(BoxBotoes.get());
    colocarImagens();
    portao.Fecha();
    ControleLesson::PodeClicar = true;
    tocarAudio();
}

void Game_Tipo27::colocarImagens()
{
    figurasQuestao = EscolheFiguras(listaImg, cursor.Atual(), OrdemEmbaralhada(listaImg.Quantidade()));
    if (!BoxBotoes || !ModeloBtnImg)
        return;
    for (int32_t k : OrdemEmbaralhada(static_cast<int>(figurasQuestao.size()))) {
        int slot = figurasQuestao[static_cast<size_t>(k)];
        CriaBotaoFigura(*ModeloBtnImg, *BoxBotoes, "Figura_" + std::to_string(slot + 1), listaImg[slot].Img, [this, k] { testarAcerto(k); });
    }
}

void Game_Tipo27::tocarAudio()
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || atual < 0)
        return;
    portao.Toca(lista[static_cast<size_t>(atual)].Audio);
}

void Game_Tipo27::testarAcerto(int indice)
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || !portao.clicouAudio || atual < 0 || indice < 0
        || indice >= static_cast<int>(figurasQuestao.size()))
        return;
    ControleLesson::PodeClicar = false;
    bool acertou = indice == 0;
    if (acertou)
        cursor.MarcaRemover();
    Julga(atual, "", acertou, [this](bool terminou) {
        if (!terminou) {
            ControleLesson::PodeClicar = true;
            return;
        }
        bool fim = cursor.Avanca();
        engine::Engine::current().start(node(), PausaProxRodada(fim, nullptr, [this] { conteudoRodada(); }));
    });
}

void Game_Tipo27::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

} // namespace app
