/*
 * Checks how a reply is cut into records at "$$", a record into fields at '#', and a field into a
 * number. SeparaRegistros gives raw record texts; a RegistroAtividade built from one hands out its
 * fields by position and splits the answers at '|'. Numbers come back as optionals, so text that
 * is not a number stays distinct from 0. All of it works on plain strings, without engine or
 * fixture.
 */
#include "app/server/RegistroAtividade.h"

#include <gtest/gtest.h>

using app::RegistroAtividade;
using V = std::vector<std::string>;

TEST(RecordSplitter, SkipsPiecesShorterThanTwoCharacters)
{
    struct Case {
        const char* nome;
        std::string payload;
        V registros;
    };
    // The cut is made from the left: in "a#1$$$b#2" the first two signs separate and the third
    // opens the next record. A lone line break or the single "c" is too short and is dropped.
    const Case cases[] = {
        { "two records", "a#1$$b#2", { "a#1", "b#2" } },
        { "separator doubled", "a#1$$$$b#2", { "a#1", "b#2" } },
        { "separator at the end", "a#1$$b#2$$", { "a#1", "b#2" } },
        { "separator at the start", "$$a#1", { "a#1" } },
        { "stray line break", "a#1$$\n$$b#2", { "a#1", "b#2" } },
        { "odd '$' stays in the record", "a#1$$$b#2", { "a#1", "$b#2" } },
        { "two characters are a record", "ab$$c", { "ab" } },
        { "nothing trimmed", " a#1 $$b#2", { " a#1 ", "b#2" } },
        { "empty", "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegistroAtividade::SeparaRegistros(c.payload), c.registros) << c.nome;
}

TEST(RecordSplitter, KeepsEmptyFieldsAndReadsMissingOnesAsEmpty)
{
    // Eleven fields, the empty third included. Named fields go by position, so "extra" at the end
    // changes none of them but stays in the count and in texto().
    RegistroAtividade r("12#3##a||b#t#Full answer# R#2#30#345#extra");
    EXPECT_EQ(r.quantidade(), 11u);
    EXPECT_EQ(r[RegistroAtividade::IdLivro], "12");
    EXPECT_EQ(r[RegistroAtividade::Pergunta], "");
    EXPECT_EQ(r.ListaRespostas(), (V { "a", "", "b" }));
    EXPECT_EQ(r[RegistroAtividade::Completa], "Full answer");
    EXPECT_EQ(r[RegistroAtividade::Audio], " R");   // not "R": no recordings
    EXPECT_EQ(r.numero(RegistroAtividade::IdRodada), 345);
    EXPECT_TRUE(r.completo());
    EXPECT_EQ(r.texto(), "12#3##a||b#t#Full answer# R#2#30#345#extra");

    RegistroAtividade curto("12#3#Question");
    EXPECT_EQ(curto[RegistroAtividade::Respostas], "");
    EXPECT_EQ(curto[RegistroAtividade::IdRodada], "");
    EXPECT_EQ(curto.campo(1000), "");
    // A missing answer field reads as one empty answer, not as an empty list.
    EXPECT_EQ(curto.ListaRespostas(), V { "" });
    EXPECT_FALSE(curto.numero(RegistroAtividade::IdRodada));
    EXPECT_FALSE(curto.completo());

    // Both texts have all ten fields, so it is the unreadable number alone that makes them
    // incomplete.
    EXPECT_FALSE(RegistroAtividade("12#x#q#a#t#c#R#0#0#1").completo());    // lesson not a number
    EXPECT_FALSE(RegistroAtividade("12#1#q#a#t#c#R#0#0#1a").completo());   // id not a number
}

TEST(RecordSplitter, ReadsOnlyPlainDecimalNumbers)
{
    struct Case {
        const char* texto;
        std::optional<int> valor;
    };
    // The whole text must be a number: a minus is accepted, a plus, a space or a trailing letter
    // is not. One above 2147483647, the largest 32-bit int, gives no value and does not wrap.
    const Case cases[] = {
        { "345", 345 },
        { "0", 0 },
        { "-2", -2 },
        { "007", 7 },
        { "2147483647", 2147483647 },
        { "", std::nullopt },
        { "+3", std::nullopt },
        { " 3", std::nullopt },
        { "3 ", std::nullopt },
        { "3.5", std::nullopt },
        { "1e3", std::nullopt },
        { "2147483648", std::nullopt },
        { "x", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::ParaInteiro(c.texto), c.valor) << c.texto;
}
