#include "app/activities/JulgaDigitado.h"

#include "app/server/Texto.h"

#include <utf8proc.h>

namespace app {

namespace {
bool Branco(utf8proc_int32_t cp)
{
    if (cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85)
        return true;
    auto cat = utf8proc_category(cp);
    return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

// Length in bytes of the code point that starts at `p`, or 0 when the bytes
// there are not UTF-8; `cp` gets the code point.
size_t Le(std::string_view t, size_t p, utf8proc_int32_t& cp)
{
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(t.data() + p),
        static_cast<utf8proc_ssize_t>(t.size() - p), &cp);
    return n > 0 ? static_cast<size_t>(n) : 0;
}
}

std::string Apara(std::string_view texto)
{
    size_t inicio = 0;
    while (inicio < texto.size()) {
        utf8proc_int32_t cp = 0;
        size_t n = Le(texto, inicio, cp);
        if (n == 0 || !Branco(cp))
            break;
        inicio += n;
    }
    // The end: walk the code points from the start, remembering where the
    // last non-blank one ended.
    size_t fim = inicio;
    for (size_t p = inicio; p < texto.size();) {
        utf8proc_int32_t cp = 0;
        size_t n = Le(texto, p, cp);
        if (n == 0) {
            ++p;
            fim = p;
            continue;
        }
        p += n;
        if (!Branco(cp))
            fim = p;
    }
    return std::string(texto.substr(inicio, fim - inicio));
}

bool IgualSemCaixa(std::string_view a, std::string_view b) { return MaiusculasUnicode(a) == MaiusculasUnicode(b); }

bool AlgumItemIgual(std::string_view texto, const std::vector<std::string>& itens)
{
    const std::string alvo = MaiusculasUnicode(texto);
    for (const auto& item : itens)
        if (MaiusculasUnicode(item) == alvo)
            return true;
    return false;
}

std::string NormalizaDitado(std::string_view digitado)
{
    std::string t = Apara(digitado);
    if (t.empty())
        return t;
    char ultimo = t.back();
    // A question or an exclamation already ends the sentence.
    if (ultimo != '.' && ultimo != '?' && ultimo != '!')
        t += '.';
    return t;
}

std::string ApostrofoSimples(std::string_view texto)
{
    std::string out;
    out.reserve(texto.size());
    for (size_t p = 0; p < texto.size();) {
        utf8proc_int32_t cp = 0;
        size_t n = Le(texto, p, cp);
        if (n == 0) {
            out += texto[p++];
            continue;
        }
        if (cp == 0x2019 || cp == 0x2018)
            out += '\'';
        else
            out.append(texto.substr(p, n));
        p += n;
    }
    return out;
}

}   // namespace app
