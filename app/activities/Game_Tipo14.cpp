/*
 * Builds one input field per expected answer, checks them together and plays recordings around the
 * question as the sound mode asks. PreencheLista reads the mode into three flags, which choose the
 * panel, the downloads and the playback. MostraQuestao makes the fields and may start
 * tocaPergunta, which holds the ControleLesson::PodeClicar gate closed while the recording lasts.
 * testarAcerto judges, and ProxRodada shows the complete answer and passes on the answer
 * recording.
 */
#include "app/activities/Game_Tipo14.h"

#include "app/activities/BotoesQuestao.h"
#include "app/activities/JulgaDigitado.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo14);

void Game_Tipo14::describe(engine::ControllerBuilder<Game_Tipo14>& b)
{
    DescreveQuestao(b);
    b.list("CampoPergunta", &Game_Tipo14::CampoPergunta)
        .field("Box", &Game_Tipo14::Box)
        .field("BtnCheck", &Game_Tipo14::BtnCheck)
        .field("ModeloInput", &Game_Tipo14::ModeloInput)
        .field("BoxInput", &Game_Tipo14::BoxInput);
    b.op("TocarAudio", &Game_Tipo14::TocarAudio);
}

namespace {
// The node of the first input field in the subtree, depth first.
engine::Node* NoDoCampo(engine::Node* n)
{
    // Covers two cases at once: a null node gives null back, and a node that carries the field
    // itself is its own result.
    if (!n || n->get<engine::InputField>())
        return n;
    for (auto& filho : n->children())
        if (engine::Node* f = NoDoCampo(filho.get()))
            return f;
    return nullptr;
}
}

Game_Tipo14::Cadeias Game_Tipo14::CadeiasDe(bool perg, bool resp, bool pergResp)
{
    // The order of the tests is the priority. (true, true, false) fetches the question recordings
    // alone, (true, false, true) fetches both, and (false, true, true) only the answer ones.
    if (perg)
        return { true, pergResp };
    if (resp)
        return { false, true };
    if (pergResp)
        return { true, true };
    return {};
}

bool Game_Tipo14::Confere(const std::vector<std::string>& digitadas, const std::vector<std::string>& esperadas, bool review)
{
    // Different counts are a wrong answer, and equal counts let one index serve both lists below.
    if (digitadas.size() != esperadas.size())
        return false;
    for (size_t i = 0; i < digitadas.size(); ++i) {
        // Outside a redo the apostrophe must match as typed: "don’t" against "don't" is right only
        // with `review` set.
        std::string d = review ? ApostrofoSimples(digitadas[i]) : digitadas[i];
        std::string e = review ? ApostrofoSimples(esperadas[i]) : esperadas[i];
        if (!IgualSemCaixa(d, e))
            return false;
    }
    return true;
}

engine::Node* Game_Tipo14::Rotulo() const
{
    // numOpcao is 0 or 1; a scene that binds fewer labels gives null here instead of an index past
    // the end.
    size_t i = static_cast<size_t>(numOpcao);
    return i < CampoPergunta.size() ? CampoPergunta[i].get() : nullptr;
}

// ---------------------------------------------------------------- start-up
void Game_Tipo14::PreparaCampos()
{
    if (auto* b = BtnCheck ? BtnCheck->get<engine::Button>() : nullptr)
        b->on_click.add([this] { testarAcerto(); });
}

void Game_Tipo14::PreencheLista()
{
    lista = LeQuestoes<InfoTipo14>();
    // The three flags are read before anything else, since TemMidia(), used below to pick the
    // panel, is just their OR.
    temAudioPerg = TemModoAudio("P");
    temAudioResp = TemModoAudio("R");
    audioPergResp = TemModoAudio("P/R");
    // Answer recordings: no sound button, the question centred.
    if (temAudioResp && Box) {
        if (engine::Node* b = Box->find_child("BtnAudio"))
            b->set_shown(false);
        if (engine::Node* t = Box->find_child("TxtPergunta2"))
            t->rect().anchored_position = { 0, 0 };
    }
    // With recordings the question moves into the sound box.
    numOpcao = TemMidia() ? 1 : 0;
    if (numOpcao == 1) {
        if (!CampoPergunta.empty() && CampoPergunta[0])
            CampoPergunta[0]->set_shown(false);
        if (Box)
            Box->set_shown(true);
    }
}

engine::Task<bool> Game_Tipo14::BaixaMidia()
{
    Cadeias cadeias = CadeiasDe(temAudioPerg, temAudioResp, audioPergResp);
    // Question recordings come first; if they fail, the answer recordings are not requested and
    // the whole step reports false.
    if (cadeias.pergunta) {
        auto c = BaixaGravacoesEm(lista, &InfoTipo14::Audio);
        if (!co_await c)
            co_return false;
    }
    if (cadeias.resposta) {
        auto c = BaixaGravacoesEm(lista, &InfoTipo14::AudioResp, "_R");
        if (!co_await c)
            co_return false;
    }
    co_return true;
}

// ---------------------------------------------------------------- a question
void Game_Tipo14::MostraQuestao(const InfoTipo14& q)
{
    EscreveTexto(Rotulo(), q.Pergunta);
    instanciaCampos(q);
    // Opened before tocaPergunta starts, which closes it again while the recording plays. A
    // question whose clip is missing returns from there at once and so stays open.
    ControleLesson::PodeClicar.abre();
    if (temAudioPerg || audioPergResp)
        start(tocaPergunta(q.Audio));
}

void Game_Tipo14::instanciaCampos(const InfoTipo14& q)
{
    // Fields are made in answer order, so entry i of listaCamposInput is the one Confere compares
    // with ListaResposta[i].
    for (size_t i = 0; i < q.ListaResposta.size(); ++i) {
        engine::Node* copia = CopiaModelo(ModeloInput.get(), BoxInput.get());
        if (!copia)
            break;
        copia->set_name("Campo_" + std::to_string(i));
        engine::Node* f = NoDoCampo(copia);
        listaCamposInput.emplace_back(f);
    }
    // The button shares BoxInput with the copies just added, so it is moved in front of them
    // again.
    if (BtnCheck)
        BtnCheck->bring_to_front();
}

void Game_Tipo14::LimpaQuestao()
{
    // The check button lives in the same box and is spared by name. The references go together
    // with the nodes, so the next question starts its list at index 0.
    LimpaFilhos(BoxInput.get(), { "BtnCheck" });
    listaCamposInput.clear();
}

engine::Task<> Game_Tipo14::tocaPergunta(std::shared_ptr<engine::AudioClip> clip)
{
    // A recording that did not download: nothing to wait for.
    if (!clip)
        co_return;
    // The value from fecha() goes back to abreSe after the wait, which ties the reopening to this
    // particular close.
    auto vez = ControleLesson::PodeClicar.fecha();
    if (Lesson* l = cursor.lesson.get()) {
        if (!alto.no && Box)
            alto.no = engine::NodeRef(Box->find_child("BtnAudio"));
        alto.Tocando(clip);
        // Playback runs as a task of the lesson's node, not of this activity; the wait below only
        // times the gate.
        engine::Engine::current().start(l->node(), l->TocarAudio(clip));
    }
    co_await engine::wait_seconds(clip->length);
    ControleLesson::PodeClicar.abreSe(vez);
}

void Game_Tipo14::TocarAudio()
{
    // The gate is closed while a recording plays, so pressing the sound button again does not
    // start a second one over it.
    if (!ControleLesson::PodeClicar)
        return;
    if (const InfoTipo14* q = Atual())
        start(tocaPergunta(q->Audio));
}

void Game_Tipo14::testarAcerto()
{
    if (!ControleLesson::PodeClicar)
        return;
    const InfoTipo14* q = Atual();
    if (!q)
        return;
    std::vector<std::string> digitadas;
    for (auto& ref : listaCamposInput) {
        auto* f = ref ? ref->get<engine::InputField>() : nullptr;
        // One empty field drops the whole check before the gate closes, so the student can fill it
        // and press again.
        if (!f || f->text().empty())
            return;
        digitadas.push_back(f->text());
    }
    ControleLesson::PodeClicar.fecha();
    bool acertou = Confere(digitadas, q->ListaResposta, Lesson::Review);
    if (acertou)
        cursor.MarcaRemover();
    cursor.lesson.Julga(cursor.Atual(), q->Pergunta, acertou, [this, acertou](bool terminou) { ProxRodada(terminou, acertou); });
}

void Game_Tipo14::ProxRodada(bool terminou, bool acertou)
{
    // Stays null unless the question is over and was answered right; a null `q` means no complete
    // answer and no recording below.
    const InfoTipo14* q = terminou && acertou ? Atual() : nullptr;
    if (q)
        EscreveTexto(Rotulo(), q->RespostaCompleta);
    auto gravacao = q && (temAudioResp || audioPergResp) ? q->AudioResp : nullptr;
    // The lambda holds its own shared_ptr, so the clip stays alive until it is asked for.
    Adiante adiante = Proxima([gravacao](int) { return gravacao; });
    // The last question's fields go before the end panel shows.
    adiante.fim = [this] {
        // This assignment replaces the `fim` that came with Proxima's result, so Termina has to be
        // called here too.
        LimpaQuestao();
        cursor.lesson.Termina();
    };
    SegueQuestao(*this, cursor, terminou, k_esperaNovaTentativa, std::move(adiante));
}

}   // namespace app
