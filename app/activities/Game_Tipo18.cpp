#include "app/activities/Game_Tipo18.h"

#include "app/server/RegistroAtividade.h"
#include "app/server/Texto.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo18);

void Game_Tipo18::describe(engine::ControllerBuilder<Game_Tipo18>& b)
{
    b.list("ListaBotoes", &Game_Tipo18::ListaBotoes)
        .field("BoxBotoes", &Game_Tipo18::BoxBotoes)
        .field("BtnAudio", &Game_Tipo18::BtnAudio)
        .event("FuncaoRecomecar", &Game_Tipo18::FuncaoRecomecar);
    b.op("TestarAcerto", &Game_Tipo18::TestarAcerto).op("Recomecar", &Game_Tipo18::Recomecar);
}

bool Game_Tipo18::Confere(const std::string& legenda, const std::vector<std::string>& itens)
{
    return !itens.empty() && MaiusculasUnicode(itens.front()) == MaiusculasUnicode(legenda);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo18::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    portao.Liga(node(), BtnAudio);
    if (auto* b = BtnAudio ? BtnAudio->get<engine::Button>() : nullptr)
        b->on_click.add([this] { tocarAudio(); });
    if (ControleLesson::Espanhol && ListaBotoes.size() >= 2) {
        EscreveTexto(ListaBotoes[0].get(), k_verdadeiro);
        EscreveTexto(ListaBotoes[1].get(), k_falso);
    }
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    start(tempoDownload());
}

void Game_Tipo18::preencheLista()
{
    lista.clear();
    for (const auto& texto : ControleLesson::ListaConteudoAtividade)
        lista.push_back({ RegistroAtividade(texto).ListaRespostas(), nullptr, nullptr });
}

engine::Task<> Game_Tipo18::tempoDownload()
{
    auto audios = BaixaGravacoesEm(lista, &InfoTipo18::Audio);
    if (!co_await audios)
        co_return;
    auto imagens = BaixaImagensEm(lista, &InfoTipo18::Imagem, Midia::Png);
    if (!co_await imagens)
        co_return;
    cursor.lesson.Pronta();
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo18::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0) {
        cursor.lesson.Termina();
        return;
    }
    MostraImgLesson(BoxBotoes.get(), lista[static_cast<size_t>(atual)].Imagem);
    portao.Fecha();
    ControleLesson::PodeClicar.abre();
    tocarAudio();
}

void Game_Tipo18::tocarAudio()
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || atual < 0)
        return;
    portao.Toca(lista[static_cast<size_t>(atual)].Audio);
}

void Game_Tipo18::TestarAcerto(engine::Node* btn)
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || !btn || atual < 0 || !portao.Ouviu())
        return;
    ControleLesson::PodeClicar.fecha();
    bool acertou = Confere(TextoDoBotao(btn), lista[static_cast<size_t>(atual)].ListaResposta);
    if (acertou)
        cursor.MarcaRemover();
    cursor.lesson.Julga(atual, "", acertou, Seguir(*this, cursor, k_esperaNovaTentativa, { [this] { conteudoRodada(); } }));
}

void Game_Tipo18::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
