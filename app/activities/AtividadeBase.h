// What every activity type shares: the media names, the download chain with
// a connectivity check beside each file, the question cursor over
// Lesson::Rodada or the review list, judging through the lesson controller,
// the retry wait and the going-on pause.
//
// Sections: media names · records · download chain · the lesson and the
// question cursor · pauses · going on · answer buttons · settle · speaker ·
// listen-first gate
//
// The calling order these helpers wrap, for an activity component:
//   on_start:  Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
//              parse ListaConteudoAtividade; cursor.Preenche(n);
//              start CadeiaDownload(...) on node() (or nothing to fetch),
//              then cursor.lesson.Pronta() and show cursor.Atual().
//   answer:    return unless ControleLesson::PodeClicar; close it; decide;
//              if right: cursor.MarcaRemover(); then
//              cursor.lesson.Julga(id = cursor.Atual(), titulo, acerto, callback).
//   callback:  SegueQuestao(*this, cursor, terminou, espera, ...): still
//              open -> the gate opens after `espera` (0: at once); ended ->
//              cursor.Avanca(), then the pause and the next question.
//   Recomecar: cursor.Recomeca(); show cursor.Atual().
// Every task is started on the activity's own node, so it ends with it.
#pragma once

#include "app/lesson/ControleLesson.h"
#include "app/lesson/Lesson.h"
#include "app/lesson/Ritmo.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Engine.h"
#include "engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// ---------------------------------------------------------------- media names
// IdLivro + "_" + StrLesson without spaces + "_" + numero (recordings and
// pictures of question i take numero i + 1).
std::string NomeMidia(int numero);

// ---------------------------------------------------------------- records
// The text question of the choice types (1, 2, 6, 10, 12, 13, 23, 26).
struct InfoGameTipo1 {
    std::string Pergunta;
    std::vector<std::string> ListaResposta;   // item 0 is the right answer
    std::string RespostaCompleta;
    std::shared_ptr<engine::AudioClip> Audio;   // the question's recording, when fetched
};

// One question per record of ControleLesson::ListaConteudoAtividade, in
// record order: Pergunta (field 2), ListaResposta (field 3 split at every
// "|") and RespostaCompleta (field 5, for a record that has one), as they
// stand.
template<class Q>
std::vector<Q> LeQuestoes()
{
    std::vector<Q> lista;
    for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
        RegistroAtividade r(texto);
        Q q;
        q.Pergunta = r[RegistroAtividade::Pergunta];
        q.ListaResposta = r.ListaRespostas();
        if constexpr (requires { q.RespostaCompleta; })
            q.RespostaCompleta = r[RegistroAtividade::Completa];
        lista.push_back(std::move(q));
    }
    return lista;
}
// Whether the sound field (field 6) of any record is exactly `modo`.
bool TemModoAudio(std::string_view modo);

// ---------------------------------------------------------------- download chain
// Fetches items 0 to quantidade - 1 all at once, each beside its own
// connectivity check; offline, the error popup shows MsgSemNet, the items
// still under way are withdrawn and the chain stops for good (false). `baixa(i)` returns the task that fetches
// item i and stores what arrived itself (for example
// ControleLesson::DownloadAudio(NomeMidia(i + 1), callback)); return a task
// that calls a member function rather than a coroutine lambda with captures.
// True once every item has answered, arrived or not.
engine::Task<bool> CadeiaDownload(int quantidade, std::function<engine::Task<>(int)> baixa);

// The chain for one kind of file of items 0 to quantidade - 1: item i is
// NomeMidia(i + 1) + sufixo ("_R" for answer recordings). What arrived goes
// to guarda(i, file); a failed file never reaches it, so its item stays
// empty and every other item keeps its own file, whatever order they
// arrive in. Chain passes by awaiting one after the other.
enum class Midia {
    Jpeg,
    Png,
};
engine::Task<bool> BaixaGravacoes(int quantidade, std::string sufixo,
    std::function<void(int, std::shared_ptr<engine::AudioClip>)> guarda);
engine::Task<bool> BaixaImagens(int quantidade, Midia tipo, std::function<void(int, std::shared_ptr<engine::Image>)> guarda);

// The same chains for every record of `lista`: what arrives for record i
// goes to its member `campo`. `lista` must outlive the chain (a member of
// the activity whose node runs it).
template<class Q, class B>
engine::Task<bool> BaixaGravacoesEm(std::vector<Q>& lista, std::shared_ptr<engine::AudioClip> B::*campo, std::string sufixo = "")
{
    return BaixaGravacoes(static_cast<int>(lista.size()), std::move(sufixo),
        [&lista, campo](int i, std::shared_ptr<engine::AudioClip> clip) { lista[static_cast<size_t>(i)].*campo = std::move(clip); });
}
template<class Q, class B>
engine::Task<bool> BaixaImagensEm(std::vector<Q>& lista, std::shared_ptr<engine::Image> B::*campo, Midia tipo)
{
    return BaixaImagens(static_cast<int>(lista.size()), tipo,
        [&lista, campo](int i, std::shared_ptr<engine::Image> img) { lista[static_cast<size_t>(i)].*campo = std::move(img); });
}

// The question recordings of every record into `pergunta`, then, with
// `comRespostas` ("P/R" activities), the answer recordings ("_R") into
// `resposta`. False as soon as a chain stops (offline).
template<class Q, class B>
engine::Task<bool> BaixaPerguntasERespostas(std::vector<Q>& lista, std::shared_ptr<engine::AudioClip> B::*pergunta,
    std::shared_ptr<engine::AudioClip> B::*resposta, bool comRespostas)
{
    auto perguntas = BaixaGravacoesEm(lista, pergunta);
    if (!co_await perguntas)
        co_return false;
    if (comRespostas) {
        auto respostas = BaixaGravacoesEm(lista, resposta, "_R");
        if (!co_await respostas)
            co_return false;
    }
    co_return true;
}

// ---------------------------------------------------------------- the lesson and the question cursor
// The lesson an activity runs in, taken once when the activity starts rather
// than looked up on every use. Held weakly: none once the lesson's node is
// gone, and none for an activity started without a lesson screen.
class LessonDaAtividade {
public:
    void Liga(Lesson* l) { m_no = engine::NodeRef(l ? l->node() : nullptr); }
    Lesson* get() const
    {
        engine::Node* n = m_no.get();
        return n ? n->get<Lesson>() : nullptr;
    }

    // Starts Lesson::VerificarAcerto on the lesson's node; proxRodada runs at
    // once. Without a lesson screen (never in the app) the answer is dropped.
    void Julga(int id, std::string titulo, bool acerto, std::function<void(bool)> proxRodada) const;
    // The activity's content is ready: the lesson shows panels 0 and 5.
    void Pronta() const;
    // Ends the activity (an activity without questions ends at once, at 0 %).
    void Termina() const;

private:
    engine::NodeRef m_no;
};

// Which record is the current question: during a redo the Id of review
// entry rodadaReview, otherwise entry Lesson::Rodada of sortRodada. -1 when
// the position is past the end (nothing to show).
class CursorQuestao {
public:
    std::vector<int> sortRodada;   // question order: indices into the activity's records
    int rodadaReview { 0 };        // position in the review list during a redo
    LessonDaAtividade lesson;      // taken by Preenche

    // sortRodada = 0 .. n-1; takes the lesson of the open screens.
    void Preenche(int n);
    int Quantidade() const { return static_cast<int>(sortRodada.size()); }
    int Atual() const;
    // The question that ended last (after Avanca).
    int Anterior() const;
    // During a redo: marks the current review entry as answered right.
    void MarcaRemover() const;
    // A question ended: advances rodadaReview (redo) and Lesson::Rodada, moves
    // the progress bar. True when that was the last question (FimGame next).
    bool Avanca();
    // A redo starts: back to the first review entry.
    void Recomeca() { rodadaReview = 0; }

    // The entry of `lista` for Atual() / Anterior(); none when out of range.
    template<class Q> const Q* Da(const std::vector<Q>& lista) const { return Em(lista, Atual()); }
    template<class Q> const Q* AnteriorDa(const std::vector<Q>& lista) const { return Em(lista, Anterior()); }

private:
    int EntradaReview(int pos) const;
    template<class Q> static const Q* Em(const std::vector<Q>& lista, int i)
    {
        return i >= 0 && i < static_cast<int>(lista.size()) ? &lista[static_cast<size_t>(i)] : nullptr;
    }
};

// ---------------------------------------------------------------- pauses
// After a first wrong answer: waits, then opens the gate (unless something
// took it meanwhile).
engine::Task<> TempoClick(double segundos = k_esperaNovaTentativa);
// After a question ended: plays `gravacao` through `lesson` (when there is
// one) and waits its length, waits `pausa`, then FimGame() when `fimGame`,
// else `proxima()`.
engine::Task<> PausaProxRodada(LessonDaAtividade lesson, bool fimGame, std::shared_ptr<engine::AudioClip> gravacao, std::function<void()> proxima,
    double pausa = k_pausaProxima);

// ---------------------------------------------------------------- going on
// Opening a question with its recording, and going on after a judged
// answer, the same steps in most activity types: a question still open (a
// first wrong answer) takes answers again, at once or after the retry wait;
// an ended question moves the cursor on and, after the pause (with the
// recording of the question that ended, when there is one), shows the next
// question or ends the game.

// The question's recording plays through `lesson` (when there is one and
// a lesson), then after `espera` seconds the gate opens.
engine::Task<> TocaEAbre(LessonDaAtividade lesson, std::shared_ptr<engine::AudioClip> gravacao, double espera = 0);

// The recording played in the pause, for the question that ended (its
// record index); none: the pause is silent.
using GravacaoDe = std::function<std::shared_ptr<engine::AudioClip>(int anterior)>;

// What comes after an ended question: `proxima` shows the next one, after
// the pause (and the recording `gravacao` gives, when it gives one); `fim`
// runs after the last one (none: the game ends).
struct Adiante {
    Adiante(std::function<void()> proxima = {}, GravacaoDe gravacao = {}, double pausa = k_pausaProxima,
        std::function<void()> fim = {})
        : proxima(std::move(proxima))
        , gravacao(std::move(gravacao))
        , pausa(pausa)
        , fim(std::move(fim))
    {
    }
    std::function<void()> proxima;
    GravacaoDe gravacao;
    double pausa;
    std::function<void()> fim;
};

// Going on after a judged answer, for the activity `dono` (its tasks run
// in its group) whose `cursor` outlives them: a question still open
// (`terminou` false) takes answers again after `esperaReabre` seconds (0:
// at once); an ended one moves the cursor on and, after the pause, goes on
// as `adiante` says.
void SegueQuestao(engine::Component& dono, CursorQuestao& cursor, bool terminou, double esperaReabre, Adiante adiante = {});
// The same, as the callback Julga takes.
std::function<void(bool)> Seguir(engine::Component& dono, CursorQuestao& cursor, double esperaReabre, Adiante adiante);

// ---------------------------------------------------------------- answer buttons
// 0 .. n-1 in a fresh random order (Randomizar).
std::vector<int32_t> OrdemEmbaralhada(int n);
// Writes into the first Text of the subtree of `no`, its own included
// (hidden ones too).
void EscreveTexto(engine::Node* no, const std::string& texto);
inline void EscreveTexto(const engine::NodeRef& no, const std::string& texto) { EscreveTexto(no.get(), texto); }
// The answer a button carries: the first text element of its subtree, its
// own included, found whether shown or hidden.
std::string TextoDoBotao(const engine::Node* btn);
// The right answer of a choice is the first of the record's answers.
inline bool RespostaCerta(const std::string& texto, const std::vector<std::string>& respostas)
{
    return !respostas.empty() && texto == respostas.front();
}
enum class Sobra {
    Esconde,
    Mantem,
};
// Writes the answers in a fresh random order (Randomizar) onto the direct
// children of `box`, in child order, showing each child that gets one.
// Children beyond the answers are hidden (Esconde) or left as they are
// (Mantem); answers beyond the children are not shown. Returns how many
// children got an answer.
int RotulaBotoes(engine::Node* box, const std::vector<std::string>& respostas, Sobra sobra);
// Shows every child of `box`; the one named "ImgLesson" only with a
// picture, which it shows at the picture's own size.
void MostraImgLesson(engine::Node* box, const std::shared_ptr<engine::Image>& img);

// ---------------------------------------------------------------- settle
// After laying out a question: the gate closes at once (a tap in the
// settling time would hit a button still moving), the box's vertical layout
// is on for `segundos` (it places the shown buttons), then off (they keep
// the places it gave them), the gate opens and `pronto` runs.
engine::Task<> TempoDesativa(engine::NodeRef box, std::function<void()> pronto = {}, double segundos = k_assenta);

// ---------------------------------------------------------------- speaker
// The button that plays a recording again: while a recording it started
// plays, it wears a ring and swells and shrinks.
class AltoFalante {
public:
    engine::NodeRef no;   // bound with the activity; none: nothing shows
    // The ring stays for the clip's length (none or silent: no ring).
    void Tocando(const std::shared_ptr<engine::AudioClip>& clip);
    bool tocando() const;

    static constexpr engine::Color k_anel { 245, 165, 36, 255 };       // on a blue speaker
    static constexpr engine::Color k_anelClaro { 31, 78, 158, 255 };   // on a yellow one
    static constexpr float k_larguraAnel = 8;
    static constexpr double k_meioPulso = 0.35;   // seconds to swell, then as many to shrink
    static constexpr float k_pulso = 1.08;

    struct Estado;

private:
    std::shared_ptr<Estado> m_estado;
};

// ---------------------------------------------------------------- listen-first gate
// Answers count only once the question's recording has been started; an
// answer tried before that is refused with a hint at the speaker.
class PortaoEscuta {
public:
    static constexpr const char* k_dica = "Ouça a gravação primeiro.";
    static constexpr double k_tempoDica = 3.0;

    bool clicouAudio { false };
    AltoFalante alto;
    // `dono`: the activity's node, on which the hint shows.
    void Liga(engine::Node* dono, engine::NodeRef speaker);
    void Fecha();
    // The sound button: ignored while the gate is closed; otherwise marks the
    // recording as started and plays it through the lesson with the gate
    // closed for its length (none: nothing plays, the gate stays open).
    void Toca(std::shared_ptr<engine::AudioClip> clip);
    // An answer is tried: true once the recording was started; otherwise
    // the hint shows at the speaker for a while.
    bool Ouviu();
    // The hint's node while it shows (tests and scripts).
    engine::Node* Dica() const;

private:
    void EscondeDica();
    engine::NodeRef m_dono;
    LessonDaAtividade m_lesson;   // taken by Liga
    engine::NodeRef m_dica;
    std::shared_ptr<int> m_vezDica { std::make_shared<int>(0) };
};

}   // namespace app
