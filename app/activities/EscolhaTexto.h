// Text multiple choice on a stack of answer buttons, the shape of activity
// types 2, 6 and 23: each question shows its text above the buttons, which
// carry the record's answers in a fresh random order; the first answer of
// the record is the right one. After a right answer the completed sentence
// shows and, in activities with recordings, the question's recording plays
// before the next question. Questions come in record order.
//
// Sections: bound fields · operations · steps for the types · own state
//
// A type derives from EscolhaTexto<Game_TipoN>, registers its fields with
// Descreve and hides the steps it changes (PreparaQuestao, TextoPergunta,
// TextoCompleto, AoPressionar); the derived class is the one the design names.
#pragma once

#include "app/activities/AtividadeBase.h"
#include "engine/Components.h"
#include "engine/Design.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

template<class T>
class EscolhaTexto : public engine::Controller<T> {
public:
    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;   // its direct children are the answer buttons; carries a VerticalLayout
    engine::Event<> FuncaoRecomecar;

    static void Descreve(engine::ControllerBuilder<T>& b)
    {
        b.field("CampoPergunta", &T::CampoPergunta).field("BoxBotoes", &T::BoxBotoes).event("FuncaoRecomecar", &T::FuncaoRecomecar);
        b.op("TestarAcerto", &T::TestarAcerto).op("Recomecar", &T::Recomecar);
    }

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn)
    {
        self().AoPressionar();
        if (!ControleLesson::PodeClicar)
            return;
        ControleLesson::PodeClicar.fecha();
        const InfoGameTipo1* q = cursor.Da(lista);
        if (!q)
            return;
        bool acertou = RespostaCerta(TextoDoBotao(btn), q->ListaResposta);
        if (acertou) {
            EscreveTexto(CampoPergunta, self().TextoCompleto(*q));
            cursor.MarcaRemover();
        }
        cursor.lesson.Julga(cursor.Atual(), q->Pergunta, acertou, Seguir(*this, cursor, k_esperaNovaTentativa, { [this] { conteudoRodada(); }, [this, acertou](int) {
            const InfoGameTipo1* anterior = temAudio && acertou ? cursor.AnteriorDa(lista) : nullptr;
            return anterior ? anterior->Audio : nullptr; } }));
    }

    void Recomecar()
    {
        cursor.Recomeca();
        conteudoRodada();
    }

    void on_start() override
    {
        Lesson::RegistraRecomecar(this->node(), FuncaoRecomecar);
        // Nothing is answered while the media load: no question is up yet.
        ControleLesson::PodeClicar.fecha();
        lista = LeQuestoes<InfoGameTipo1>();
        temAudio = TemModoAudio("R");
        cursor.Preenche(static_cast<int>(lista.size()));
        if (temAudio)
            this->start(tempoDownloadAudio());
        else
            Pronto();
    }

    // For tests and scripts.
    const std::vector<InfoGameTipo1>& Lista() const { return lista; }
    const CursorQuestao& Cursor() const { return cursor; }
    bool TemAudio() const { return temAudio; }

protected:
    // ------------------------------------------------------------ steps for the types
    // Before the buttons are labelled.
    void PreparaQuestao(const InfoGameTipo1&) { }
    const std::string& TextoPergunta(const InfoGameTipo1& q) const { return q.Pergunta; }
    const std::string& TextoCompleto(const InfoGameTipo1& q) const { return q.RespostaCompleta; }
    // Every press, also one the closed gate ignores.
    void AoPressionar() { }

    void conteudoRodada()
    {
        ControleLesson::PodeClicar.fecha();
        const InfoGameTipo1* q = cursor.Da(lista);
        if (!q) {
            cursor.lesson.Termina();
            return;
        }
        self().PreparaQuestao(*q);
        EscreveTexto(CampoPergunta, self().TextoPergunta(*q));
        RotulaBotoes(BoxBotoes.get(), q->ListaResposta, Sobra::Esconde);
        this->start(TempoDesativa(BoxBotoes));
    }

private:
    T& self() { return static_cast<T&>(*this); }

    engine::Task<> tempoDownloadAudio()
    {
        auto cadeia = BaixaGravacoesEm(lista, &InfoGameTipo1::Audio);
        // Offline: the popup is up and the activity stays in loading.
        if (co_await cadeia)
            Pronto();
    }

    void Pronto()
    {
        cursor.lesson.Pronta();
        if (lista.empty()) {
            cursor.lesson.Termina();
            return;
        }
        conteudoRodada();
    }

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo1> lista;
    CursorQuestao cursor;
    bool temAudio { false };
};

}   // namespace app
