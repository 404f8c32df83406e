/*
 * Shows a picture with shuffled answers and judges the press. The flag temAudioPerguntaResposta,
 * set while the list is read, steers the later steps: which recordings are downloaded, whether the
 * input gate waits for the question's recording, and which recording follows a right answer. It
 * must therefore be set before BaixaMidia runs.
 */
#include "app/activities/Game_Tipo25.h"

#include "app/activities/GradeFiguras.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo25);

void Game_Tipo25::describe(engine::ControllerBuilder<Game_Tipo25>& b)
{
    DescreveQuestao(b);
    b.field("BoxBotoes", &Game_Tipo25::BoxBotoes).field("ImgLesson", &Game_Tipo25::ImgLesson);
    b.op("CliqueResp", &Game_Tipo25::CliqueResp);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo25::PreencheLista()
{
    lista = LeQuestoes<InfoGameTipo25>();
    // The last record's sound field counts.
    const auto& registros = ControleLesson::ListaConteudoAtividade;
    // The empty test comes first because back() on an empty list is undefined; an activity without
    // records leaves the flag false.
    temAudioPerguntaResposta = !registros.empty() && RegistroAtividade(registros.back())[RegistroAtividade::Audio] == "P/R";
}

engine::Task<bool> Game_Tipo25::BaixaMidia()
{
    // The pictures are requested only after this phase succeeds; a false result here ends the
    // whole step with false.
    auto gravacoes = BaixaPerguntasERespostas(lista, &InfoGameTipo25::Audio, &InfoGameTipo25::AudioResp, temAudioPerguntaResposta);
    if (!co_await gravacoes)
        co_return false;
    auto imagens = BaixaImagensEm(lista, &InfoGameTipo25::Imagem, Midia::Jpeg);
    bool chegou = co_await imagens;
    co_return chegou;
}

// ---------------------------------------------------------------- a question
void Game_Tipo25::MostraQuestao(const InfoGameTipo25& q)
{
    // Closed until the question is ready (after its recording, when it plays).
    ControleLesson::PodeClicar.fecha();
    // Buttons beyond the record's answers are hidden rather than left with
    // an earlier question's answers.
    RotulaBotoes(BoxBotoes.get(), q.ListaResposta, Sobra::Esconde);
    if (ImgLesson) {
        if (q.Imagem)
            MostraFigura(ImgLesson.get(), q.Imagem);
        // A record without a picture hides the node, so an earlier question's picture does not
        // stay on view.
        ImgLesson->set_shown(q.Imagem != nullptr);
    }
    if (temAudioPerguntaResposta)
        start(TocaEAbre(cursor.lesson, q.Audio));
    else
        ControleLesson::PodeClicar.abre();
}

void Game_Tipo25::CliqueResp(engine::Node* btn)
{
    const InfoGameTipo25* q = Atual();
    if (!ControleLesson::PodeClicar || !btn || !q)
        return;
    ControleLesson::PodeClicar.fecha();
    bool acertou = RespostaCerta(TextoDoBotao(btn), q->ListaResposta);
    if (acertou)
        cursor.MarcaRemover();
    // Rodada is raised by one for display: at 2 the caption reads "Cuestión 3".
    std::string titulo = k_prefixo + std::to_string(Lesson::Rodada + 1);
    // The index passed in picks the record whose recording plays; a wrong answer yields null. The
    // result is captured by value, so the callback does not depend on this method's locals.
    JulgaAtual(titulo, acertou, k_esperaNovaTentativa, Proxima([this, acertou](int anterior) {
        const auto& r = lista[static_cast<size_t>(anterior)];
        return acertou ? (temAudioPerguntaResposta ? r.AudioResp : r.Audio) : nullptr;
    }));
}

}   // namespace app
