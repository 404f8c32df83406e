/*
 * Capitalises UTF-8 text in one pass: utf8proc decodes a code point, maps it and encodes it again
 * into the output.
 */
#include "app/server/Texto.h"

#include <utf8proc.h>

namespace app {

std::string MaiusculasUnicode(std::string_view texto)
{
    std::string out;
    out.reserve(texto.size());
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(texto.data());
    utf8proc_ssize_t resta = static_cast<utf8proc_ssize_t>(texto.size());
    while (resta > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, resta, &cp);
        if (n <= 0) {
            // Not UTF-8: the byte passes unchanged rather than being lost.
            out += static_cast<char>(*p);
            ++p;
            --resta;
            continue;
        }
        utf8proc_uint8_t buf[4];
        utf8proc_ssize_t k = utf8proc_encode_char(utf8proc_toupper(cp), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(k));
        // Advance by the n bytes read, not the k written: a capital can differ in length, as "ı"
        // (2 bytes) becomes "I" (1 byte).
        p += n;
        resta -= n;
    }
    return out;
}

}   // namespace app
