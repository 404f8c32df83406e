// Opening a question with its recording, and going on after a judged
// answer, the same steps in most activity types: a question still open (a
// first wrong answer) takes answers again, at once or after the retry wait;
// an ended question moves the cursor on and, after the pause (with the
// recording of the question that ended, when there is one), shows the next
// question or ends the game.
#pragma once

#include "app/activities/AtividadeBase.h"

#include <functional>
#include <memory>

namespace app {

// The question's recording plays through the lesson (when there is one and
// a lesson screen), then after `espera` seconds the gate opens.
engine::Task<> TocaEAbre(std::shared_ptr<engine::AudioClip> gravacao, double espera = 0);

// How a question still open takes answers again.
enum class Reabre {
    Logo,     // at once: the next tap counts
    Depois,   // after TempoClick's two seconds
};

// The recording played in the pause, for the question that ended (its
// record index); none: the pause is silent.
using GravacaoDe = std::function<std::shared_ptr<engine::AudioClip>(int anterior)>;

// The callback for Julga, for an activity on `dono` (its tasks run there)
// whose `cursor` outlives it.
std::function<void(bool)> SegueQuestao(engine::Node* dono, CursorQuestao& cursor, Reabre reabre,
    std::function<void()> proxima, GravacaoDe gravacao = {}, double pausa = 2.0);

} // namespace app
