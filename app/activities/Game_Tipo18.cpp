/*
 * Plays a question's recording and compares the caption of the pressed button with the record's
 * first answer. PreparaCampos wires the sound button and the captions, BaixaMidia fills the media
 * of the records, and MostraQuestao starts each round. Two gates guard an answer: PodeClicar must
 * be open and portao must report the recording as heard.
 */
#include "app/activities/Game_Tipo18.h"

#include "app/server/RegistroAtividade.h"
#include "app/server/Texto.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo18);

void Game_Tipo18::describe(engine::ControllerBuilder<Game_Tipo18>& b)
{
    DescreveQuestao(b);
    b.list("ListaBotoes", &Game_Tipo18::ListaBotoes)
        .field("BoxBotoes", &Game_Tipo18::BoxBotoes)
        .field("BtnAudio", &Game_Tipo18::BtnAudio);
    b.op("TestarAcerto", &Game_Tipo18::TestarAcerto);
}

bool Game_Tipo18::Confere(const std::string& legenda, const std::vector<std::string>& itens)
{
    // The empty check comes first because front() needs an item; a record without answers matches
    // no button.
    return !itens.empty() && MaiusculasUnicode(itens.front()) == MaiusculasUnicode(legenda);
}

// ---------------------------------------------------------------- steps
void Game_Tipo18::PreparaCampos()
{
    portao.Liga(node(), BtnAudio);
    if (auto* b = BtnAudio ? BtnAudio->get<engine::Button>() : nullptr)
        b->on_click.add([this] { tocarAudio(); });
    // These captions are also what TestarAcerto compares, so in Spanish the first answer item must
    // spell one of them, in either letter case.
    if (ControleLesson::Espanhol && ListaBotoes.size() >= 2) {
        EscreveTexto(ListaBotoes[0].get(), k_verdadeiro);
        EscreveTexto(ListaBotoes[1].get(), k_falso);
    }
}

void Game_Tipo18::PreencheLista()
{
    lista.clear();
    // Both media pointers start null and are filled by BaixaMidia.
    for (const auto& texto : ControleLesson::ListaConteudoAtividade)
        lista.push_back({ RegistroAtividade(texto).ListaRespostas(), nullptr, nullptr });
}

engine::Task<bool> Game_Tipo18::BaixaMidia()
{
    auto audios = BaixaGravacoesEm(lista, &InfoTipo18::Audio);
    // If the recordings fail, the step ends here and the pictures are not requested.
    if (!co_await audios)
        co_return false;
    auto imagens = BaixaImagensEm(lista, &InfoTipo18::Imagem, Midia::Png);
    bool chegou = co_await imagens;
    co_return chegou;
}

void Game_Tipo18::MostraQuestao(const InfoTipo18& q)
{
    MostraImgLesson(BoxBotoes.get(), q.Imagem);
    portao.Fecha();
    // Must be open before tocarAudio, which does nothing while clicks are closed.
    ControleLesson::PodeClicar.abre();
    tocarAudio();
}

// ---------------------------------------------------------------- operations
void Game_Tipo18::tocarAudio()
{
    const InfoTipo18* q = Atual();
    if (ControleLesson::PodeClicar && q)
        portao.Toca(q->Audio);
}

void Game_Tipo18::TestarAcerto(engine::Node* btn)
{
    const InfoTipo18* q = Atual();
    if (!ControleLesson::PodeClicar || !btn || !q || !portao.Ouviu())
        return;
    ControleLesson::PodeClicar.fecha();
    bool acertou = Confere(TextoDoBotao(btn), q->ListaResposta);
    if (acertou)
        cursor.MarcaRemover();
    JulgaAtual("", acertou, k_esperaNovaTentativa, Proxima());
}

}   // namespace app
