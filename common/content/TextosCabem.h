#pragma once
// Texts of a content file against the boxes the app shows them in, at the
// reference size (720 x 1280): which would need the last resort, "…".
// The boxes and sizes are the designs' (assets/Lesson.json and the
// activity panels); the fitting itself is the caller's (the engine's
// fit_text with real font metrics, or with LarguraEstimada).

#include "common/content/InfosJson.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace aula::content {

struct CaixaTexto {
    float largura { 0 };
    float altura { 0 };
    float tamanho { 0 };   // font size
    float minimo { 0 };    // the least it shrinks to
    bool negrito { false };
};

// True when `texto` would end in "…" in that box.
using PrecisaCortar = std::function<bool(const std::string& texto, const CaixaTexto& caixa)>;

// One line per text that would be cut, naming the file, the activity, the
// question and the key.
std::vector<std::string> AvisosTextos(const InfosJson& info, const std::string& arquivo, const PrecisaCortar& cortar);

// Width of a line in DejaVu Sans at `px` pixels, from the fonts' advance
// widths for ASCII (accented letters as their base letter, anything else
// as a wide letter); kerning is left out. Line height: 1.165 px per px.
float LarguraEstimada(std::string_view texto, float px, bool negrito);
constexpr float k_altura_linha = 1.165f;

}   // namespace aula::content
