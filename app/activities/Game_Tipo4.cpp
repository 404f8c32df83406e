#include "app/activities/Game_Tipo4.h"

#include "app/activities/JulgaDigitado.h"
#include "app/lesson/ContagemDownload.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo4);

void Game_Tipo4::describe(engine::ControllerBuilder<Game_Tipo4>& b)
{
    DescreveQuestao(b);
    b.field("CampoPergunta", &Game_Tipo4::CampoPergunta)
        .field("CampoResposta", &Game_Tipo4::CampoResposta)
        .field("BoxBotoes", &Game_Tipo4::BoxBotoes)
        .field("BtnAudio", &Game_Tipo4::BtnAudio)
        .field("BtnCheck", &Game_Tipo4::BtnCheck);
}

namespace {
engine::InputField* campo(const engine::NodeRef& n) { return n ? n->get<engine::InputField>() : nullptr; }
}

// ---------------------------------------------------------------- start-up
void Game_Tipo4::PreparaCampos()
{
    portao.Liga(node(), BtnAudio);
    if (auto* b = BtnCheck ? BtnCheck->get<engine::Button>() : nullptr)
        b->on_click.add([this] { testarAcerto(); });
    if (auto* b = BtnAudio ? BtnAudio->get<engine::Button>() : nullptr)
        b->on_click.add([this] { tocarAudio(); });
}

// Recordings 1..n, then pictures numbered from 0 (record i has picture i).
engine::Task<bool> Game_Tipo4::BaixaMidia()
{
    ContagemDownload::Reserva(2 * static_cast<int>(lista.size()));
    auto gravacoes = BaixaGravacoesEm(lista, &InfoTipo4::Audio);
    if (!co_await gravacoes)
        co_return false;
    auto imagens = CadeiaDownload(static_cast<int>(lista.size()), [this](int i) { return BaixaImagem(i); });
    co_return co_await imagens;
}

engine::Task<> Game_Tipo4::BaixaImagem(int i)
{
    auto download = ControleLesson::DownloadImagem(NomeMidia(i), [this, i](std::shared_ptr<engine::Image> img) {
        if (img)
            lista[static_cast<size_t>(i)].Imagem = std::move(img);
    });
    co_await download;
}

// ---------------------------------------------------------------- a question
void Game_Tipo4::MostraQuestao(const InfoTipo4& q)
{
    EscreveTexto(CampoPergunta, "");
    if (auto* f = campo(CampoResposta))
        f->set_text_silently("");
    MostraImgLesson(BoxBotoes.get(), q.Imagem);
    portao.Fecha();
    ControleLesson::PodeClicar.abre();
}

void Game_Tipo4::tocarAudio()
{
    // A recording that did not download still counts as heard: the lesson
    // plays nothing and the question can be answered.
    if (const InfoTipo4* q = Atual())
        portao.Toca(q->Audio);
}

void Game_Tipo4::testarAcerto()
{
    auto* f = campo(CampoResposta);
    // Before the recording was heard the hint at the speaker says why.
    if (!ControleLesson::PodeClicar || !f || !portao.Ouviu() || f->text().empty())
        return;
    const InfoTipo4* q = Atual();
    if (!q)
        return;
    std::string texto = NormalizaDitado(f->text());
    if (texto.empty())
        return;
    ControleLesson::PodeClicar.fecha();
    ControleInfos::Debug("RESPOSTA: " + texto);
    bool acertou = AlgumItemIgual(texto, q->ListaResposta);
    if (acertou) {
        EscreveTexto(CampoPergunta, q->Pergunta);
        cursor.MarcaRemover();
    }
    // After a first wrong answer the typed text stays for correction.
    JulgaAtual(q->Pergunta, acertou, 0, Proxima());
}

}   // namespace app
