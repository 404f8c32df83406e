// Judging of typed answers (activity types 4, 11 and 14): trimming, capital
// letters by the Unicode tables, the final full stop of a dictation, plain
// apostrophes during a redo, and "any accepted item".
//
// Capital letters never depend on the device's language: "é" matches "É"
// everywhere, and no locale turns "i" into a dotted capital.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The text without white space at its two ends (spaces, tabs, line breaks
// and the Unicode space separators, the no-break space included).
std::string Apara(std::string_view texto);

// Whether the two texts are equal once both are in capital letters.
bool IgualSemCaixa(std::string_view a, std::string_view b);

// Any item of `itens` equal to `texto` without regard to letter case (the
// items are taken as they stand: not trimmed).
bool AlgumItemIgual(std::string_view texto, const std::vector<std::string>& itens);

// A dictation as typed: trimmed, then with a final "." unless it already
// ends in ".", "?" or "!". Empty when nothing but white space was typed.
std::string NormalizaDitado(std::string_view digitado);

// Typographic apostrophes (’ and ‘) made plain (').
std::string ApostrofoSimples(std::string_view texto);

}   // namespace app
