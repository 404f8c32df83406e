// The shape of a question activity: its records, the question cursor over
// them, the restart of a redo, the start order and the going on after a
// judged answer. A type derives from AtividadeQuestao<Game_TipoN, its
// record>, describes its fields after DescreveQuestao, and overrides the
// steps it has:
//
//   on_start:  PreparaCampos, the restart registered (unless TemRecomecar
//              says no), the gate closed when FechaNaCarga, PreencheLista,
//              cursor over the records; TemMidia ? BaixaMidia : nothing,
//              then the lesson shows the panels and IniciaQuestoes.
//   IniciaQuestoes: by default the question at once (MostraAtual); a type
//              with an opening step (a countdown) runs it, then MostraAtual.
//   a question: LimpaQuestao, then MostraQuestao(current) or, with no
//              question left, the end of the activity.
//   answer:    the type judges, then JulgaAtual(acertou, ...) with what
//              comes after (SegueQuestao: the retry wait, or the pause and
//              the next question or the end).
//   Recomecar: back to the first review entry, then IniciaQuestoes.
//
// No records (or none left) end the activity instead of an empty panel.
// Every task runs in the activity's own group, on its node.
#pragma once

#include "app/activities/AtividadeBase.h"
#include "engine/Design.h"

#include <functional>
#include <string>
#include <vector>

namespace app {

template<class T, class Q>
class AtividadeQuestao : public engine::Controller<T> {
public:
    engine::Event<> FuncaoRecomecar;

    static void DescreveQuestao(engine::ControllerBuilder<T>& b)
    {
        b.event("FuncaoRecomecar", &T::FuncaoRecomecar);
        b.op("Recomecar", &T::Recomecar);
    }

    void Recomecar()
    {
        cursor.Recomeca();
        IniciaQuestoes();
    }

    void on_start() override
    {
        PreparaCampos();
        if (TemRecomecar())
            Lesson::RegistraRecomecar(this->node(), FuncaoRecomecar);
        if (FechaNaCarga())
            ControleLesson::PodeClicar.fecha();
        PreencheLista();
        cursor.Preenche(static_cast<int>(lista.size()));
        if (TemMidia())
            this->start(tempoDownload());
        else
            Pronto();
    }

    // For tests and scripts.
    const std::vector<Q>& Lista() const { return lista; }
    const CursorQuestao& Cursor() const { return cursor; }

protected:
    // ------------------------------------------------------------ steps for the types
    // Before anything else (bound fields into helpers).
    virtual void PreparaCampos() { }
    // Whether a redo replays the review list here (false: the redo goes
    // back to the menu, see Lesson::RefazerAtividade).
    virtual bool TemRecomecar() const { return true; }
    // Whether the gate is shut from the start until a question opens it:
    // nothing is answered while the media load.
    virtual bool FechaNaCarga() const { return false; }
    // The records, from the lesson's content. A record without the text
    // question's fields has no default: its type reads its own.
    virtual void PreencheLista()
    {
        if constexpr (requires(Q & q) { q.Pergunta; q.ListaResposta; })
            lista = LeQuestoes<Q>();
    }
    // Whether media are fetched before the first question, and the chain
    // that fetches them (false: offline, the activity stays in loading).
    virtual bool TemMidia() const { return false; }
    virtual engine::Task<bool> BaixaMidia() { return CadeiaDownload(0, {}); }
    // Before each question, and before the end: what the last one left.
    virtual void LimpaQuestao() { }
    // Shows question `q`, which is the cursor's current one.
    virtual void MostraQuestao(const Q& q) = 0;
    // The questions begin: once the content is ready, and again when a redo
    // starts. An override that runs a step first calls MostraAtual after it.
    virtual void IniciaQuestoes() { MostraAtual(); }

    // ------------------------------------------------------------ for the types
    // The question the cursor is on (none past the end).
    const Q* Atual() const { return cursor.Da(lista); }
    // Shows the current question, or ends the activity when none is left.
    void MostraAtual()
    {
        LimpaQuestao();
        if (const Q* q = Atual())
            MostraQuestao(*q);
        else
            cursor.lesson.Termina();
    }
    // Judges the current question; then goes on as SegueQuestao says.
    void JulgaAtual(const std::string& titulo, bool acertou, double esperaReabre, Adiante adiante)
    {
        cursor.lesson.Julga(cursor.Atual(), titulo, acertou, Seguir(*this, cursor, esperaReabre, std::move(adiante)));
    }
    // What follows an ended question by default: the next one.
    Adiante Proxima(GravacaoDe gravacao = {}, double pausa = k_pausaProxima)
    {
        return { [this] { MostraAtual(); }, std::move(gravacao), pausa };
    }

    std::vector<Q> lista;
    CursorQuestao cursor;

private:
    engine::Task<> tempoDownload()
    {
        auto cadeia = BaixaMidia();
        if (co_await cadeia)
            Pronto();
    }

    void Pronto()
    {
        cursor.lesson.Pronta();
        IniciaQuestoes();
    }
};

}   // namespace app
