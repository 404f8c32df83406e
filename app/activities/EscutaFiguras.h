// Listen and touch a picture: what activity types 16 and 27 share, on the
// question base. One recording per record, the activity's numbered
// pictures and the listen-first gate; each type prepares its picture slots,
// lays out its pictures and says which one is right.
//
// Sections: bound fields · steps · a question · judging · own state
//
// A question's recording plays when it comes up and again from the sound
// button; a picture counts only once the recording has started. A wrong
// first answer may be followed at once (the pictures stay); an ended
// question goes on after the pause. The media are fetched even without
// records (the recordings, then the pictures), and only then does the
// activity end.
#pragma once

#include "app/activities/AtividadeQuestao.h"
#include "app/activities/GradeFiguras.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"
#include "engine/Design.h"

#include <memory>
#include <utility>
#include <vector>

namespace app {

// Info: a record with ListaResposta and Audio.
template<class T, class Info>
class EscutaFiguras : public AtividadeQuestao<T, Info> {
    using Base = AtividadeQuestao<T, Info>;

public:
    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxBotoes;      // grid of the picture buttons
    engine::NodeRef ModeloBtnImg;   // template of one picture button
    engine::NodeRef BtnAudio;       // plays the current recording again

    static void Descreve(engine::ControllerBuilder<T>& b)
    {
        Base::DescreveQuestao(b);
        b.field("BoxBotoes", &T::BoxBotoes).field("ModeloBtnImg", &T::ModeloBtnImg).field("BtnAudio", &T::BtnAudio);
    }

protected:
    // ------------------------------------------------------------ steps
    void PreparaCampos() override
    {
        portao.Liga(this->node(), BtnAudio);
        if (auto* b = BtnAudio ? BtnAudio->get<engine::Button>() : nullptr)
            b->on_click.add([this] { Toca(); });
    }
    // One question per record, in record order, with its answer items. The
    // type's override prepares the picture slots (listaImg.Prepara) after it.
    void PreencheLista() override
    {
        this->lista.clear();
        for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
            Info q;
            q.ListaResposta = RegistroAtividade(texto).ListaRespostas();
            this->lista.push_back(std::move(q));
        }
    }
    bool TemMidia() const override { return true; }
    // The recordings, then the pictures of every slot; false when going
    // offline stopped the chain (its popup is up).
    engine::Task<bool> BaixaMidia() override
    {
        auto audios = BaixaGravacoesEm(this->lista, &Info::Audio);
        if (!co_await audios)
            co_return false;
        auto imagens = BaixaImagens(listaImg.Quantidade(), Midia::Png, [this](int i, std::shared_ptr<engine::Image> img) {
            listaImg.Guarda(i, std::move(img));
        });
        bool chegou = co_await imagens;
        co_return chegou;
    }

    // ------------------------------------------------------------ a question
    // The question is up: answers wait for its recording, which starts now.
    void Abre()
    {
        portao.Fecha();
        ControleLesson::PodeClicar.abre();
        Toca();
    }

    void Toca()
    {
        const Info* q = this->Atual();
        if (ControleLesson::PodeClicar && q)
            portao.Toca(q->Audio);
    }

    // ------------------------------------------------------------ judging
    // A picture touched now counts.
    bool Aceita() { return ControleLesson::PodeClicar && this->Atual() && portao.Ouviu(); }

    // Judges the current question; an ended one goes on to the next after
    // the pause.
    void Responde(bool acertou)
    {
        ControleLesson::PodeClicar.fecha();
        if (acertou)
            this->cursor.MarcaRemover();
        this->JulgaAtual("", acertou, 0, this->Proxima());
    }

    // ------------------------------------------------------------ own state
    ConjuntoFiguras listaImg;
    PortaoEscuta portao;
};

}   // namespace app
