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
// fields with
// Descreve and hides the steps it changes (PreencheLista, TemMidia,
// BaixaMidia, AudioChegou, MostraQuestao, k_select, k_esperaAposErro); the derived
// class is the one the design names.
#pragma once

#include "app/activities/AtividadeBase.h"
#include "app/activities/ListaEscolha.h"
#include "engine/Design.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

template<class T, class Q = InfoGameTipo1>
class EscolhaSelect : public engine::Controller<T> {
public:
    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef CampoSelect;
    engine::NodeRef BoxBotoes;       // the option list; its direct children are the option buttons
    engine::Event<> FuncaoRecomecar;

    static void Descreve(engine::ControllerBuilder<T>& b)
    {
        b.field("CampoPergunta", &T::CampoPergunta)
            .field("CampoSelect", &T::CampoSelect)
            .field("BoxBotoes", &T::BoxBotoes)
            .event("FuncaoRecomecar", &T::FuncaoRecomecar);
        b.op("CliqueCheckBox", &T::CliqueCheckBox)
            .op("SelecionaResp", &T::SelecionaResp)
            .op("Check", &T::Check)
            .op("Recomecar", &T::Recomecar);
    }

    // ------------------------------------------------------------ operations
    void CliqueCheckBox() { escolha.CliqueCheckBox(); }
    void SelecionaResp(engine::Node* btn) { escolha.SelecionaResp(btn); }

    void Check()
    {
        const Q* q = cursor.Da(lista);
        if (!q)
            return;
        auto resultado = escolha.Check(q->ListaResposta, q->RespostaCompleta);
        if (!resultado)
            return;
        bool acertou = *resultado;
        if (acertou)
            cursor.MarcaRemover();
        Julga(cursor.Atual(), q->Pergunta, acertou, [this, acertou](bool terminou) { ProxRodada(terminou, acertou); });
    }

    void Recomecar()
    {
        cursor.Recomeca();
        conteudoRodada();
    }

    void on_start() override
    {
        escolha.Legenda = T::k_select;
        escolha.EsperaAposErro = T::k_esperaAposErro;
        escolha.CampoPergunta = CampoPergunta;
        escolha.CampoSelect = CampoSelect;
        escolha.BoxBotoes = BoxBotoes;
        Lesson::RegistraRecomecar(this->node(), FuncaoRecomecar);
        self().PreencheLista();
        cursor.Preenche(static_cast<int>(lista.size()));
        if (self().TemMidia())
            this->start(tempoDownload());
        else
            Pronto();
    }

    // For tests and scripts.
    const std::vector<Q>& Lista() const { return lista; }
    const CursorQuestao& Cursor() const { return cursor; }
    const std::string& RespSelecionada() const { return escolha.RespSelecionada(); }
    bool TemAudio() const { return temAudio; }

protected:
    // ------------------------------------------------------------ steps for the types
    // The select field's caption while nothing is picked.
    static constexpr const char* k_select = "Select";
    // After a wrong first pick: the wait before the gate opens again.
    static constexpr double k_esperaAposErro = k_esperaNovaTentativa;
    // The records, and whether the activity has recordings.
    void PreencheLista()
    {
        lista = LeQuestoes<Q>();
        temAudio = TemModoAudio("R");
    }
    // Whether media are fetched before the first question, and the chain
    // that fetches them (by default the recordings).
    bool TemMidia() const { return temAudio; }
    engine::Task<bool> BaixaMidia()
    {
        return BaixaGravacoes(static_cast<int>(lista.size()), "", [this](int i, std::shared_ptr<engine::AudioClip> clip) {
            self().AudioChegou(i);
            lista[static_cast<size_t>(i)].Audio = std::move(clip);
        });
    }
    // The recording of record i arrived (before it is stored).
    void AudioChegou(int) { }
    // Before the question's answers go into the list.
    void MostraQuestao(const Q&) { }

    std::vector<Q> lista;

private:
    T& self() { return static_cast<T&>(*this); }

    engine::Task<> tempoDownload()
    {
        auto cadeia = self().BaixaMidia();
        // Offline: the popup is up and the activity stays in loading.
        if (co_await cadeia)
            Pronto();
    }

    void Pronto()
    {
        AtividadePronta();
        conteudoRodada();
    }

    void conteudoRodada()
    {
        const Q* q = cursor.Da(lista);
        // No questions (or none left): the end rather than an empty panel.
        if (!q) {
            TerminaAtividade();
            return;
        }
        self().MostraQuestao(*q);
        escolha.Mostra(q->Pergunta, q->ListaResposta);
    }

    void ProxRodada(bool terminou, bool acertou)
    {
        if (!terminou) {
            escolha.OutraTentativa(*this, cursor);
            return;
        }
        SegueQuestao(*this, cursor, true, 0, { [this] { conteudoRodada(); }, [this, acertou](int anterior) {
            const Q* q = temAudio && acertou ? cursor.AnteriorDa(lista) : nullptr;
            return q && cursor.Anterior() == anterior ? q->Audio : nullptr;
        } });
    }

    // ------------------------------------------------------------ own state
    CursorQuestao cursor;
    ListaEscolha escolha;   // the select field, its list and the pick
    bool temAudio { false };
};

} // namespace app
