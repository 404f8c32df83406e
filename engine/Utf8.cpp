#include "engine/Utf8.h"

#include <utf8proc.h>

namespace engine {

size_t utf8_char_size(std::string_view s, size_t i)
{
    if (i >= s.size())
        return 1;
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
        static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
    return n > 0 ? static_cast<size_t>(n) : 1;
}

size_t utf8_count(std::string_view s)
{
    size_t count = 0;
    for (size_t i = 0; i < s.size(); i += utf8_char_size(s, i))
        ++count;
    return count;
}

size_t utf8_prefix(std::string_view s, size_t n)
{
    size_t i = 0;
    for (; i < s.size() && n > 0; --n)
        i += utf8_char_size(s, i);
    return i;
}

size_t utf8_floor(std::string_view s, size_t at)
{
    if (at >= s.size())
        return s.size();
    // A character is at most four bytes: one that covers `at` starts at
    // most three bytes before it.
    for (size_t back = 1; back <= 3 && back <= at; ++back)
        if (utf8_char_size(s, at - back) > back)
            return at - back;
    return at;
}

}   // namespace engine
