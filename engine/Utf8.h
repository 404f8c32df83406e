// Characters of UTF-8 text, by utf8proc. A byte that does not begin a valid
// sequence is a character of its own, so malformed text is cut and counted
// without ever splitting a valid character.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Bytes of the character that starts at byte `i` (1 past the end).
size_t utf8_char_size(std::string_view s, size_t i);
// The number of characters.
size_t utf8_count(std::string_view s);
// Bytes of the first `n` characters (all of them when there are fewer).
size_t utf8_prefix(std::string_view s, size_t n);
// The start of the character that byte `at` belongs to: the last place at
// or before `at` where the text may be cut (s.size() at or past the end).
size_t utf8_floor(std::string_view s, size_t at);

}   // namespace engine
