// Five recordings, five fixed buttons: the listening exercise of activity
// types 5, 9 and 22, which differ only in their panels' pictures and words.
// Recording k + 1 is answered by the button named "Btn_k"; a button pressed
// rightly is greyed out. Nothing is read from the records but whether there
// are any: five questions are asked, and the lesson counts and scores five,
// whatever the number of records.
//
// Sections: operations · steps · own state
//
// On the question base: the gate stays shut while the recordings load, and
// each question opens it and plays its recording. Each recording keeps the
// slot of its number: a failed download leaves that question silent (still
// answerable) instead of moving every later question onto the wrong
// recording. No restart is registered, so a redo from the review panel goes
// back to the menu (see Lesson::RefazerAtividade).
#pragma once

#include "app/activities/AtividadeQuestao.h"
#include "engine/Components.h"
#include "engine/Design.h"

#include <memory>
#include <string>

namespace app {

// One of the five questions: its recording, when it arrived.
struct GravacaoOuvir {
    std::shared_ptr<engine::AudioClip> Audio;
};

template<class T>
class OuvirETocar : public AtividadeQuestao<T, GravacaoOuvir> {
public:
    static constexpr int k_questoes = 5;

    static void Descreve(engine::ControllerBuilder<T>& b)
    {
        b.field("BtnSom", &T::BtnSom);
        b.op("TocarSom", &T::TocarSom).op("TestarAcerto", &T::TestarAcerto);
    }

    engine::NodeRef BtnSom;   // the speaker, bound with the panel

    // ------------------------------------------------------------ operations
    void TocarSom()
    {
        const GravacaoOuvir* q = this->Atual();
        portao.Toca(q ? q->Audio : nullptr);
    }

    void TestarAcerto(engine::Node* btn)
    {
        if (!ControleLesson::PodeClicar || !btn || !portao.Ouviu())
            return;
        bool acerto = btn->name() == "Btn_" + std::to_string(Lesson::Rodada);
        if (acerto)
            Acinzenta(*btn);
        this->JulgaAtual("", acerto, 0, this->Proxima());
    }

    // The greyed-out look of a button pressed rightly.
    static constexpr engine::Color k_textoCinza { 50, 50, 50, 255 };
    static constexpr engine::Color k_imagemCinza { 255, 255, 255, 120 };

    // For tests and scripts.
    bool ClicouAudio() const { return portao.clicouAudio; }

protected:
    // ------------------------------------------------------------ steps
    bool TemRecomecar() const override { return false; }
    void PreparaCampos() override { portao.Liga(this->node(), BtnSom); }
    // Nothing is played or answered while the recordings load.
    bool FechaNaCarga() const override { return true; }
    // Five questions, or none without records (the activity ends).
    void PreencheLista() override
    {
        this->lista.assign(ControleLesson::ListaConteudoAtividade.empty() ? 0 : k_questoes, {});
        if (!this->lista.empty())
            if (Lesson* l = Lesson::Atual())
                l->QuantidadeQuestoes(k_questoes);
    }
    bool TemMidia() const override { return !this->lista.empty(); }
    engine::Task<bool> BaixaMidia() override { return BaixaGravacoesEm(this->lista, &GravacaoOuvir::Audio); }
    void MostraQuestao(const GravacaoOuvir&) override
    {
        ControleLesson::PodeClicar.abre();
        TocarSom();
    }

private:
    static void Acinzenta(engine::Node& btn)
    {
        if (auto* t = btn.get_in_children<engine::Text>())
            t->set_color(k_textoCinza);
        if (auto* p = btn.get<engine::Picture>())
            p->set_color(k_imagemCinza);
    }

    // ------------------------------------------------------------ own state
    PortaoEscuta portao;   // never closed again once the first recording started
};

}   // namespace app
