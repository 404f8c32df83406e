// Buttons, input fields and picture tiles made afresh for each question:
// copies of a template under a container, cleared before the next question
// except for the children named as survivors ("BtnCheck").
// The settle that lets the container's vertical layout place them is
// TempoDesativa.
#pragma once

#include "engine/Node.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Removes every child of `box` except those named in `sobreviventes`. The
// removed ones are hidden at once (no tap reaches them, the layout skips
// them) and freed at the end of the frame.
void LimpaFilhos(engine::Node* box, std::initializer_list<std::string_view> sobreviventes = {});

// A copy of `modelo` as the last child of `box` (named `nome`, when given),
// shown and awake; its design-bound calls that point inside the template
// point at the copy.
engine::Node* CopiaModelo(const engine::Node* modelo, engine::Node* box, const std::string& nome = {});

// One copy of `modelo` per answer, in a fresh random order, named
// "BtnResp_0", "BtnResp_1", ... and labelled with its answer. Returns the
// copies in that order (fewer when there is no template or container).
std::vector<engine::Node*> CriaBotoesResposta(const engine::Node* modelo, engine::Node* box, const std::vector<std::string>& respostas);

}   // namespace app
