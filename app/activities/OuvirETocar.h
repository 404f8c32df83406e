// Five recordings, five fixed buttons: the listening exercise of activity
// types 5, 9 and 22, which differ only in their panels' pictures and words.
// Recording k + 1 is answered by the button named "Btn_k"; a button pressed
// rightly is greyed out. Nothing is read from the records but whether there
// are any: five questions are asked, and the lesson counts and scores five,
// whatever the number of records.
//
// Sections: operations · own state
//
// Each recording keeps the slot of its number: a failed download leaves
// that question silent (still answerable) instead of moving every later
// question onto the wrong recording. No restart is registered, so a redo
// from the review panel goes back to the menu (see Lesson::RefazerAtividade).
#pragma once

#include "app/activities/AtividadeBase.h"
#include "engine/Components.h"
#include "engine/Design.h"

#include <array>
#include <memory>
#include <string>

namespace app {

template<class T>
class OuvirETocar : public engine::Controller<T> {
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
        int r = Lesson::Rodada;
        portao.Toca(r >= 0 && r < k_questoes ? listaAudio[static_cast<size_t>(r)] : nullptr);
    }

    void TestarAcerto(engine::Node* btn)
    {
        if (!ControleLesson::PodeClicar || !btn || !portao.Ouviu())
            return;
        int rodada = Lesson::Rodada;
        bool acerto = btn->name() == "Btn_" + std::to_string(rodada);
        if (acerto)
            Acinzenta(*btn);
        cursor.lesson.Julga(rodada, "", acerto, Seguir(*this, cursor, 0, { [this] {
            ControleLesson::PodeClicar.abre();
            TocarSom();
        } }));
    }

    void on_start() override
    {
        cursor.Preenche(k_questoes);
        portao.Liga(this->node(), BtnSom);
        // Nothing is played or answered while the recordings load.
        ControleLesson::PodeClicar.fecha();
        if (ControleLesson::ListaConteudoAtividade.empty()) {
            cursor.lesson.Pronta();
            cursor.lesson.Termina();
            return;
        }
        if (Lesson* l = cursor.lesson.get())
            l->QuantidadeQuestoes(k_questoes);
        this->start(tempoDownloadAudio());
    }

    // The greyed-out look of a button pressed rightly.
    static constexpr engine::Color k_textoCinza { 50, 50, 50, 255 };
    static constexpr engine::Color k_imagemCinza { 255, 255, 255, 120 };

    // For tests and scripts.
    bool ClicouAudio() const { return portao.clicouAudio; }
    const std::array<std::shared_ptr<engine::AudioClip>, k_questoes>& ListaAudio() const { return listaAudio; }

private:
    static void Acinzenta(engine::Node& btn)
    {
        if (auto* t = btn.get_in_children<engine::Text>()) {
            t->color = k_textoCinza;
            engine::touch_scene();
        }
        if (auto* p = btn.get<engine::Picture>())
            p->set_color(k_imagemCinza);
    }

    engine::Task<> tempoDownloadAudio()
    {
        auto cadeia = BaixaGravacoes(k_questoes, "",
            [this](int i, std::shared_ptr<engine::AudioClip> clip) { listaAudio[static_cast<size_t>(i)] = std::move(clip); });
        // Offline: the popup is up and the activity stays in loading.
        if (!co_await cadeia)
            co_return;
        cursor.lesson.Pronta();
        ControleLesson::PodeClicar.abre();
        TocarSom();
    }

    // ------------------------------------------------------------ own state
    std::array<std::shared_ptr<engine::AudioClip>, k_questoes> listaAudio;
    PortaoEscuta portao;    // never closed again once the first recording started
    CursorQuestao cursor;   // over the five questions
};

}   // namespace app
