// Text multiple choice on a stack of answer buttons, the shape of activity
// types 2, 6 and 23: each question shows its text above the buttons, which
// carry the record's answers in a fresh random order; the first answer of
// the record is the right one. After a right answer the completed sentence
// shows and, in activities with recordings ("R"), the question's recording
// plays before the next question. Questions come in record order. The gate
// stays shut while the recordings load.
//
// Sections: bound fields · operations · steps for the types · own state
//
// A type derives from EscolhaTexto<Game_TipoN>, registers its fields with
// Descreve and overrides the steps it changes (PreparaQuestao,
// TextoPergunta, TextoCompleto, AoPressionar); the derived class is the one
// the design names.
#pragma once

#include "app/activities/AtividadeQuestao.h"
#include "engine/Components.h"

#include <string>

namespace app {

template<class T>
class EscolhaTexto : public AtividadeQuestao<T, InfoGameTipo1> {
    using Base = AtividadeQuestao<T, InfoGameTipo1>;

public:
    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;   // its direct children are the answer buttons; carries a VerticalLayout

    static void Descreve(engine::ControllerBuilder<T>& b)
    {
        Base::DescreveQuestao(b);
        b.field("CampoPergunta", &T::CampoPergunta).field("BoxBotoes", &T::BoxBotoes);
        b.op("TestarAcerto", &T::TestarAcerto);
    }

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn)
    {
        AoPressionar();
        if (!ControleLesson::PodeClicar)
            return;
        ControleLesson::PodeClicar.fecha();
        const InfoGameTipo1* q = this->Atual();
        if (!q)
            return;
        bool acertou = RespostaCerta(TextoDoBotao(btn), q->ListaResposta);
        if (acertou) {
            EscreveTexto(CampoPergunta, TextoCompleto(*q));
            this->cursor.MarcaRemover();
        }
        this->JulgaAtual(q->Pergunta, acertou, k_esperaNovaTentativa, this->Proxima([this, acertou](int) {
            const InfoGameTipo1* anterior = temAudio && acertou ? this->cursor.AnteriorDa(this->lista) : nullptr;
            return anterior ? anterior->Audio : nullptr;
        }));
    }

    // For tests and scripts.
    bool TemAudio() const { return temAudio; }

protected:
    // ------------------------------------------------------------ steps for the types
    // Before the buttons are labelled.
    virtual void PreparaQuestao(const InfoGameTipo1&) { }
    virtual const std::string& TextoPergunta(const InfoGameTipo1& q) const { return q.Pergunta; }
    virtual const std::string& TextoCompleto(const InfoGameTipo1& q) const { return q.RespostaCompleta; }
    // Every press, also one the closed gate ignores.
    virtual void AoPressionar() { }

    bool FechaNaCarga() const override { return true; }
    void PreencheLista() override
    {
        Base::PreencheLista();
        temAudio = TemModoAudio("R");
    }
    bool TemMidia() const override { return temAudio; }
    // Offline: the popup is up and the activity stays in loading.
    engine::Task<bool> BaixaMidia() override { return BaixaGravacoesEm(this->lista, &InfoGameTipo1::Audio); }
    void LimpaQuestao() override { ControleLesson::PodeClicar.fecha(); }
    void MostraQuestao(const InfoGameTipo1& q) override
    {
        PreparaQuestao(q);
        EscreveTexto(CampoPergunta, TextoPergunta(q));
        RotulaBotoes(BoxBotoes.get(), q.ListaResposta, Sobra::Esconde);
        this->start(TempoDesativa(BoxBotoes));
    }

private:
    // ------------------------------------------------------------ own state
    bool temAudio { false };
};

}   // namespace app
