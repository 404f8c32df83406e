/*
 * Keeps one bank of answer buttons across questions and takes a button out after each right
 * answer. MostraQuestao builds and captions the bank only while instanciouBotoesResp is false;
 * later questions reuse what is left. Each question then plays its recording after a short wait,
 * and testarAcerto accepts a button only once portao reports it heard. The end of the activity
 * clears the bank and the flag together.
 */
#include "app/activities/Game_Tipo21.h"

#include "app/activities/GradeFiguras.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo21);

void Game_Tipo21::describe(engine::ControllerBuilder<Game_Tipo21>& b)
{
    DescreveQuestao(b);
    b.field("BoxBotoes", &Game_Tipo21::BoxBotoes)
        .field("BtnModelo", &Game_Tipo21::BtnModelo)
        .field("CampoPergunta", &Game_Tipo21::CampoPergunta)
        .field("BtnSom", &Game_Tipo21::BtnSom);
    b.op("TocaSom", &Game_Tipo21::TocaSom);
}

std::string Game_Tipo21::Legenda(const std::string& idLivro, int indice)
{
    // The index counts from 0 and the caption from 1: book "56" with index 0 gives "Cuestión 1",
    // and a book outside these three gives "Question 1".
    bool espanhol = idLivro == "56" || idLivro == "59" || idLivro == "68";
    return (espanhol ? "Cuestión " : "Question ") + std::to_string(indice + 1);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo21::PreparaCampos() { portao.Liga(node(), BtnSom); }

void Game_Tipo21::PreencheLista()
{
    lista = LeQuestoes<InfoGameTipo21>();
    // Decides both whether answer recordings are fetched and whether they are played after a right
    // answer.
    temAudioPR = TemModoAudio("P/R");
}

engine::Task<bool> Game_Tipo21::BaixaMidia()
{
    return BaixaPerguntasERespostas(lista, &InfoGameTipo21::Audio, &InfoGameTipo21::AudioResposta, temAudioPR);
}

// ---------------------------------------------------------------- the bank
void Game_Tipo21::criaBanco()
{
    LimpaFilhos(BoxBotoes.get());
    if (!BoxBotoes || !BtnModelo || lista.empty())
        return;
    // The first record sets the size of the bank for every question: four items make Btn_0 to
    // Btn_3.
    const auto& itens = lista.front().ListaResposta;
    for (size_t i = 0; i < itens.size(); ++i) {
        engine::Node* b = CopiaModelo(BtnModelo.get(), BoxBotoes.get(), "Btn_" + std::to_string(i));
        // The click handler keeps a reference and resolves it when pressed; testarAcerto turns
        // away a null result.
        engine::NodeRef ref(b);
        if (auto* botao = b->get<engine::Button>())
            botao->on_click.add([this, ref] { testarAcerto(ref.get()); });
    }
}

bool Game_Tipo21::bancoVazio() const
{
    if (!BoxBotoes)
        return true;
    // Hidden buttons and those waiting for removal count as gone. A missing box counts as empty
    // too.
    for (auto& filho : BoxBotoes->children())
        if (filho->shown() && !filho->queued_for_removal())
            return false;
    return true;
}

// ---------------------------------------------------------------- a question
void Game_Tipo21::MostraQuestao(const InfoGameTipo21& q)
{
    // Right answers take buttons out; a question left with an empty bank
    // gets it back, so it can still be answered.
    if (instanciouBotoesResp && bancoVazio())
        instanciouBotoesResp = false;
    // The flag stays false until the captions are written below, so a new bank is built and
    // captioned in the same pass.
    if (!instanciouBotoesResp)
        criaBanco();
    portao.Fecha();
    auto ordem = OrdemEmbaralhada(static_cast<int>(q.ListaResposta.size()));
    EscreveTexto(CampoPergunta.get(), q.Pergunta);
    if (!instanciouBotoesResp && BoxBotoes) {
        size_t k = 0;
        for (auto& filho : BoxBotoes->children()) {
            // Buttons cleared by criaBanco may still be among the children. Skipping them without
            // advancing k keeps the captions on the new ones.
            if (filho->queued_for_removal())
                continue;
            // A record with fewer items than the bank hides the surplus.
            bool temItem = k < ordem.size();
            // With a bank of five and a record of three items, buttons 0 to 2 get captions and 3
            // and 4 are hidden.
            if (temItem)
                EscreveTexto(filho.get(), q.ListaResposta[static_cast<size_t>(ordem[k])]);
            filho->set_shown(temItem);
            ++k;
        }
    }
    // Opened before tempoSom starts, because TocaSom refuses to play while clicks are closed.
    ControleLesson::PodeClicar.abre();
    instanciouBotoesResp = true;
    start(tempoSom());
}

engine::Task<> Game_Tipo21::tempoSom()
{
    co_await engine::wait_seconds(k_esperaSom);
    // The record is looked up again after the wait, so the sound belongs to whichever question is
    // current by then.
    TocaSom();
}

void Game_Tipo21::TocaSom()
{
    const InfoGameTipo21* q = Atual();
    if (!ControleLesson::PodeClicar || !q)
        return;
    portao.Toca(q->Audio);
}

void Game_Tipo21::testarAcerto(engine::Node* btn)
{
    const InfoGameTipo21* q = Atual();
    if (!ControleLesson::PodeClicar || !btn || !q || !portao.Ouviu())
        return;
    ControleLesson::PodeClicar.fecha();
    bool acertou = RespostaCerta(TextoDoBotao(btn), q->ListaResposta);
    if (acertou) {
        EscreveTexto(CampoPergunta.get(), q->RespostaCompleta);
        // In review the record is marked for removal and the button stays in the bank. Otherwise
        // the button goes, hidden at once because queue_free removes it only later.
        if (Lesson::Review) {
            cursor.MarcaRemover();
        } else {
            btn->set_shown(false);
            btn->queue_free();
        }
    }
    // The index passed in is that of the question just answered, so its own answer recording plays
    // before the next one.
    Adiante adiante = Proxima([this, acertou](int anterior) {
        return temAudioPR && acertou ? lista[static_cast<size_t>(anterior)].AudioResposta : nullptr;
    });
    // The bank goes with the last question: a redo makes it afresh.
    adiante.fim = [this] {
        // Clearing the buttons and resetting the flag go together: with the flag left true, the
        // next MostraQuestao would trust a bank that is being removed.
        LimpaFilhos(BoxBotoes.get());
        instanciouBotoesResp = false;
        cursor.lesson.Termina();
    };
    JulgaAtual(Legenda(ControleLesson::IdLivro, cursor.Atual()), acertou, k_esperaNovaTentativa, std::move(adiante));
}

}   // namespace app
