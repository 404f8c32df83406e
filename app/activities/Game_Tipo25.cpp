#include "app/activities/Game_Tipo25.h"

#include "app/activities/GradeFiguras.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo25);

void Game_Tipo25::describe(engine::ControllerBuilder<Game_Tipo25>& b)
{
    b.field("BoxBotoes", &Game_Tipo25::BoxBotoes)
        .field("ImgLesson", &Game_Tipo25::ImgLesson)
        .event("FuncaoRecomecar", &Game_Tipo25::FuncaoRecomecar);
    b.op("CliqueResp", &Game_Tipo25::CliqueResp).op("Recomecar", &Game_Tipo25::Recomecar);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo25::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    start(tempoDownload());
}

void Game_Tipo25::preencheLista()
{
    lista = LeQuestoes<InfoGameTipo25>();
    // The last record's sound field counts.
    const auto& registros = ControleLesson::ListaConteudoAtividade;
    temAudioPerguntaResposta = !registros.empty() && RegistroAtividade(registros.back())[RegistroAtividade::Audio] == "P/R";
}

engine::Task<> Game_Tipo25::tempoDownload()
{
    auto audios = BaixaGravacoesEm(lista, &InfoGameTipo25::Audio);
    if (!co_await audios)
        co_return;
    if (temAudioPerguntaResposta) {
        auto respostas = BaixaGravacoesEm(lista, &InfoGameTipo25::AudioResp, "_R");
        if (!co_await respostas)
            co_return;
    }
    auto imagens = BaixaImagensEm(lista, &InfoGameTipo25::Imagem, Midia::Jpeg);
    if (!co_await imagens)
        co_return;
    cursor.lesson.Pronta();
    conteudoRodada();
}

// ---------------------------------------------------------------- a question
void Game_Tipo25::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0) {
        cursor.lesson.Termina();
        return;
    }
    // Closed until the question is ready (after its recording, when it plays).
    ControleLesson::PodeClicar.fecha();
    const auto& q = lista[static_cast<size_t>(atual)];
    // Buttons beyond the record's answers are hidden rather than left with
    // an earlier question's answers.
    RotulaBotoes(BoxBotoes.get(), q.ListaResposta, Sobra::Esconde);
    if (ImgLesson) {
        if (q.Imagem)
            MostraFigura(ImgLesson.get(), q.Imagem);
        ImgLesson->set_shown(q.Imagem != nullptr);
    }
    if (temAudioPerguntaResposta)
        start(TocaEAbre(cursor.lesson, q.Audio));
    else
        ControleLesson::PodeClicar.abre();
}

void Game_Tipo25::CliqueResp(engine::Node* btn)
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || !btn || atual < 0)
        return;
    ControleLesson::PodeClicar.fecha();
    const auto& q = lista[static_cast<size_t>(atual)];
    bool acertou = RespostaCerta(TextoDoBotao(btn), q.ListaResposta);
    if (acertou)
        cursor.MarcaRemover();
    std::string titulo = k_prefixo + std::to_string(Lesson::Rodada + 1);
    cursor.lesson.Julga(atual, titulo, acertou, Seguir(*this, cursor, k_esperaNovaTentativa, { [this] { conteudoRodada(); }, [this, acertou](int anterior) {
        const auto& r = lista[static_cast<size_t>(anterior)];
        return acertou ? (temAudioPerguntaResposta ? r.AudioResp : r.Audio) : nullptr; } }));
}

void Game_Tipo25::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
