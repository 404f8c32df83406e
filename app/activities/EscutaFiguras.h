// Listen and touch a picture: what activity types 16 and 27 share. One
// recording per record, the activity's numbered pictures, the question
// cursor and the listen-first gate; each type lays out its own pictures
// and says which one is right.
//
// Sections: reading and fetching · a question · judging · own state
//
// A question's recording plays when it comes up and again from the sound
// button; a picture counts only once the recording has started. A wrong
// first answer may be followed at once (the pictures stay); an ended
// question goes on after the pause.
#pragma once

#include "app/activities/AtividadeBase.h"
#include "app/activities/GradeFiguras.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"
#include "engine/Design.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace app {

// Info: a record with ListaResposta and Audio.
template<class Info>
class EscutaFiguras {
public:
    // ------------------------------------------------------------ reading and fetching
    // One question per record, in record order, with its answer items. The
    // picture slots are the type's to prepare (listaImg.Prepara).
    void Preenche()
    {
        lista.clear();
        for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
            Info q;
            q.ListaResposta = RegistroAtividade(texto).ListaRespostas();
            lista.push_back(std::move(q));
        }
        cursor.Preenche(static_cast<int>(lista.size()));
    }

    // The sound button on `btn` plays the current recording again.
    void LigaSom(engine::Node* dono, const engine::NodeRef& btn)
    {
        portao.Liga(dono, btn);
        if (auto* b = btn ? btn->get<engine::Button>() : nullptr)
            b->on_click.add([this] { Toca(); });
    }

    // The recordings, then the pictures of every slot; false when going
    // offline stopped the chain (its popup is up).
    engine::Task<bool> Baixa()
    {
        auto audios = BaixaGravacoesEm(lista, &Info::Audio);
        if (!co_await audios)
            co_return false;
        auto imagens = BaixaImagens(listaImg.Quantidade(), Midia::Png, [this](int i, std::shared_ptr<engine::Image> img) {
            listaImg.Guarda(i, std::move(img));
        });
        bool chegou = co_await imagens;
        co_return chegou;
    }

    // ------------------------------------------------------------ a question
    // The current question's record; none past the end.
    const Info* Atual() const
    {
        int a = cursor.Atual();
        return a >= 0 && a < static_cast<int>(lista.size()) ? &lista[static_cast<size_t>(a)] : nullptr;
    }

    // The question is up: answers wait for its recording, which starts now.
    void Abre()
    {
        portao.Fecha();
        ControleLesson::PodeClicar.abre();
        Toca();
    }

    void Toca()
    {
        const Info* q = Atual();
        if (ControleLesson::PodeClicar && q)
            portao.Toca(q->Audio);
    }

    // ------------------------------------------------------------ judging
    // A picture touched now counts.
    bool Aceita() { return ControleLesson::PodeClicar && Atual() && portao.Ouviu(); }

    // Judges the current question; after an ended one and the pause,
    // `proxima` shows the next (the pause runs in `dono`).
    void Responde(engine::Component& dono, bool acertou, std::function<void()> proxima)
    {
        ControleLesson::PodeClicar.fecha();
        if (acertou)
            cursor.MarcaRemover();
        cursor.lesson.Julga(cursor.Atual(), "", acertou, Seguir(dono, cursor, 0, { std::move(proxima) }));
    }

    // ------------------------------------------------------------ own state
    std::vector<Info> lista;
    ConjuntoFiguras listaImg;
    CursorQuestao cursor;
    PortaoEscuta portao;
};

}   // namespace app
