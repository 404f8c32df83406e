/*
 * Opens the answer gate after a question's recording, and builds the callback that carries on
 * after a judged answer. That callback either reopens the same question or advances the cursor and
 * starts the pause that leads to the next one.
 */
#include "app/activities/SegueQuestao.h"

#include <utility>

namespace app {

engine::Task<> TocaEAbre(std::shared_ptr<engine::AudioClip> gravacao, double espera)
{
    if (Lesson* l = Lesson::Atual(); l && gravacao) {
        auto toca = l->TocarAudio(gravacao);
        co_await toca;
    }
    if (espera > 0)
        co_await engine::wait_seconds(espera);
    ControleLesson::PodeClicar = true;
}

std::function<void(bool)> SegueQuestao(engine::Node* dono, CursorQuestao& cursor, Reabre reabre,
    std::function<void()> proxima, GravacaoDe gravacao, double pausa)
{
    // The cursor is captured by reference and the node as a plain pointer, so both must outlive
    // the callback.
    return [dono, &cursor, reabre, proxima = std::move(proxima), gravacao = std::move(gravacao), pausa](bool terminou) {
        auto& e = engine::Engine::current();
        if (!terminou) {
            if (reabre == Reabre::Logo)
                ControleLesson::PodeClicar = true;
            else
                e.start(dono, TempoClick(2.0));
            return;
        }
        // Advance first: Anterior is read afterwards to find the question that just ended, whose
        // recording the pause plays.
        bool fim = cursor.Avanca();
        int anterior = cursor.Anterior();
        std::shared_ptr<engine::AudioClip> clip = gravacao && anterior >= 0 ? gravacao(anterior) : nullptr;
        e.start(dono, PausaProxRodada(fim, std::move(clip), proxima, pausa));
    };
}

} // namespace app
