#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8, CountsAndCutsWholeCharacters)
{
    // "Jo" + a-tilde (2 bytes) + euro sign (3) + a clef (4) + "!"
    const std::string s = "Jo\xC3\xA3\xE2\x82\xAC\xF0\x9D\x84\x9E!";
    EXPECT_EQ(engine::utf8_count(s), 6u);
    struct Case {
        size_t at;
        size_t floor;
    };
    const Case cases[] = { { 0, 0 }, { 2, 2 }, { 3, 2 }, { 5, 4 }, { 6, 4 }, { 7, 7 }, { 10, 7 }, { 11, 11 }, { 99, 12 } };
    for (const Case& c : cases)
        EXPECT_EQ(engine::utf8_floor(s, c.at), c.floor) << "at " << c.at;
    const size_t prefixes[] = { 0, 1, 2, 4, 7, 11, 12, 12 };
    for (size_t n = 0; n < std::size(prefixes); ++n)
        EXPECT_EQ(engine::utf8_prefix(s, n), prefixes[n]) << n << " characters";
}

TEST(Utf8, AByteThatIsNotUtf8IsACharacterOfItsOwn)
{
    struct Case {
        const char* text;
        size_t count;
    };
    const Case cases[] = {
        { "a\xFF"
          "b",
            3 },
        { "\xC3", 1 },   // a sequence cut off at the end
        { "\xC3"
          "A",
            2 },                 // a lead byte without its continuation
        { "\xC3\xA3\x80", 2 },   // a stray continuation after a whole character
        { "\xED\xA0\x80", 3 },   // an encoded surrogate is not UTF-8
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        EXPECT_EQ(engine::utf8_count(s), c.count) << testing::PrintToString(s);
        // Every cut lands on a character's start, and the pieces give back the text.
        size_t sum = 0;
        for (size_t i = 0; i < s.size(); i += engine::utf8_char_size(s, i)) {
            EXPECT_EQ(engine::utf8_floor(s, i), i);
            ++sum;
        }
        EXPECT_EQ(sum, c.count);
    }
}
