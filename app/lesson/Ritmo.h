// The timings that make the lesson feel the way it does, in one place.
#pragma once

namespace app {

// Tries a question gets before it ends as wrong.
inline constexpr int k_tentativas = 2;
// After a wrong try that leaves the question open: the wait before answers
// count again (the feedback is read first).
inline constexpr double k_esperaNovaTentativa = 2.0;
// After a question ends (after its recording, when one plays): the pause
// before the next question or the end of the game.
inline constexpr double k_pausaProxima = 2.0;
// A question's buttons settle in their layout before taps count.
inline constexpr double k_assenta = 0.1;
// How long "Correct"/"Try Again!" stays up.
inline constexpr double k_tempoFeedback = 2.0;

}   // namespace app
