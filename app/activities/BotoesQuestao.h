// Buttons and input fields made afresh for each question (activity types
// 10, 12, 13 and 14): copies of a template under a container, cleared before
// the next question except for the children named as survivors ("BtnCheck"),
// and the settle that lets the container's vertical layout place them.
#pragma once

#include "engine/Node.h"
#include "engine/Task.h"

#include <functional>
#include <initializer_list>
#include <string_view>

namespace app {

// Removes every child of `box` except those named in `sobreviventes`. The
// removed ones are hidden at once (no tap reaches them, the layout skips
// them) and freed at the end of the frame.
void LimpaFilhos(engine::Node* box, std::initializer_list<std::string_view> sobreviventes = {});

// A copy of `modelo` as the last child of `box`, shown and awake; its
// design-bound calls that point inside the template point at the copy.
engine::Node* CopiaModelo(const engine::Node* modelo, engine::Node* box);

// The settle after a question's buttons are made: the gate closes at once
// (a tap in the settling time would hit a button still moving), the
// vertical layout of `box` is on for 0.1 s, then off (the buttons keep their
// places), the gate opens and `pronto` runs.
engine::Task<> Assenta(engine::NodeRef box, std::function<void()> pronto = {});

} // namespace app
