// Text helpers shared by the screens that read what a student typed.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The text in capital letters, code point by code point, by the Unicode
// tables (not the process locale): "é" becomes "É", "ç" becomes "Ç", digits
// and signs stay. Bytes that are not valid UTF-8 are kept as they are.
std::string MaiusculasUnicode(std::string_view texto);

}   // namespace app
