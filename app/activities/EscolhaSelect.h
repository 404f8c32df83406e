// Pick the answer from a list, the shape of activity types 1, 7, 8 and 26:
// each question shows its text and a select field; the field opens the
// answers in a random order, a pick writes the answer into the field, and
// the check button submits it (see ListaEscolha). The first answer of the
// record is the right one. After a right answer the completed sentence
// shows and, in activities with recordings ("R"), the question's recording
// plays before the next question. Questions come in record order.
//
// Sections: bound fields · operations · steps for the types · own state
//
// A type derives from EscolhaSelect<Game_TipoN, its record>, registers its
// fields with Descreve and overrides the steps it changes (PreencheLista,
// TemMidia, BaixaMidia, AudioChegou, MostraMidia) or hides the settings
// (k_select, k_esperaAposErro); the derived class is the one the design names.
#pragma once

#include "app/activities/AtividadeQuestao.h"
#include "app/activities/ListaEscolha.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

template<class T, class Q = InfoGameTipo1>
class EscolhaSelect : public AtividadeQuestao<T, Q> {
    using Base = AtividadeQuestao<T, Q>;

public:
    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef CampoSelect;
    engine::NodeRef BoxBotoes;   // the option list; its direct children are the option buttons

    static void Descreve(engine::ControllerBuilder<T>& b)
    {
        Base::DescreveQuestao(b);
        b.field("CampoPergunta", &T::CampoPergunta)
            .field("CampoSelect", &T::CampoSelect)
            .field("BoxBotoes", &T::BoxBotoes);
        b.op("CliqueCheckBox", &T::CliqueCheckBox)
            .op("SelecionaResp", &T::SelecionaResp)
            .op("Check", &T::Check);
    }

    // ------------------------------------------------------------ operations
    void CliqueCheckBox() { escolha.CliqueCheckBox(); }
    void SelecionaResp(engine::Node* btn) { escolha.SelecionaResp(btn); }

    void Check()
    {
        const Q* q = this->Atual();
        if (!q)
            return;
        auto resultado = escolha.Check(q->ListaResposta, q->RespostaCompleta);
        if (!resultado)
            return;
        bool acertou = *resultado;
        if (acertou)
            this->cursor.MarcaRemover();
        this->cursor.lesson.Julga(this->cursor.Atual(), q->Pergunta, acertou, [this, acertou](bool terminou) {
            if (!terminou) {
                escolha.OutraTentativa(*this, this->cursor);
                return;
            }
            SegueQuestao(*this, this->cursor, true, 0, this->Proxima([this, acertou](int) {
                const Q* anterior = temAudio && acertou ? this->cursor.AnteriorDa(this->lista) : nullptr;
                return anterior ? anterior->Audio : nullptr;
            }));
        });
    }

    // For tests and scripts.
    const std::string& RespSelecionada() const { return escolha.RespSelecionada(); }
    bool TemAudio() const { return temAudio; }

protected:
    // ------------------------------------------------------------ settings for the types
    // The select field's caption while nothing is picked.
    static constexpr const char* k_select = "Select";
    // After a wrong first pick: the wait before the gate opens again.
    static constexpr double k_esperaAposErro = k_esperaNovaTentativa;

    // ------------------------------------------------------------ steps for the types
    void PreparaCampos() override
    {
        escolha.Legenda = T::k_select;
        escolha.EsperaAposErro = T::k_esperaAposErro;
        escolha.CampoPergunta = CampoPergunta;
        escolha.CampoSelect = CampoSelect;
        escolha.BoxBotoes = BoxBotoes;
    }
    // The records, and whether the activity has recordings.
    void PreencheLista() override
    {
        this->lista = LeQuestoes<Q>();
        temAudio = TemModoAudio("R");
    }
    // By default the recordings are fetched, when there are any.
    bool TemMidia() const override { return temAudio; }
    engine::Task<bool> BaixaMidia() override
    {
        return BaixaGravacoes(static_cast<int>(this->lista.size()), "", [this](int i, std::shared_ptr<engine::AudioClip> clip) {
            AudioChegou(i);
            this->lista[static_cast<size_t>(i)].Audio = std::move(clip);
        });
    }
    // The recording of record i arrived (before it is stored).
    virtual void AudioChegou(int) { }
    // Before the question's answers go into the list.
    virtual void MostraMidia(const Q&) { }

    void MostraQuestao(const Q& q) override
    {
        MostraMidia(q);
        escolha.Mostra(q.Pergunta, q.ListaResposta);
    }

private:
    // ------------------------------------------------------------ own state
    ListaEscolha escolha;   // the select field, its list and the pick
    bool temAudio { false };
};

}   // namespace app
