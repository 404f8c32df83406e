// Typed answers: the dictation's normalisation, any accepted item, capital
// letters by the Unicode tables, and the field-by-field check of type 14.
#include "app/activities/Game_Tipo14.h"
#include "app/activities/JulgaDigitado.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace app;

TEST(JulgaDigitado, DictationIsTrimmedGivenAFullStopAndComparedWithoutCase)
{
    struct Caso {
        const char* digitado;
        std::vector<std::string> aceitas;
        bool certo;
    };
    const Caso casos[] = {
        { "  hello world", { "Hello world." }, true },
        { "HELLO WORLD.  ", { "Hello world." }, true },
        { "hello world .", { "Hello world." }, false },   // a space before the stop
        { "Hello world", { "Hello world" }, false },      // an accepted answer without its stop never matches
        { "its a sunny day", { "It is a sunny day.", "It's a sunny day." }, false },
        { "it's a sunny day", { "It is a sunny day.", "It's a sunny day." }, true },
        { "is it raining?", { "Is it raining?" }, true },   // no stop after a question mark
        { "What a day!", { "What a day!" }, true },
        { "é bom\t", { "É bom." }, true },       // accents change case too
        { "e bom", { "É bom." }, false },        // but still count
        { "\u00A0Hi\u00A0", { "Hi." }, true },   // no-break spaces are white space
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        EXPECT_EQ(AlgumItemIgual(NormalizaDitado(c.digitado), c.aceitas), c.certo);
    }
    EXPECT_EQ(NormalizaDitado(" \t "), "");
    EXPECT_EQ(NormalizaDitado("Why?"), "Why?");
}

TEST(JulgaDigitado, AnyAcceptedItemMatchesATrimmedAnswer)
{
    const std::vector<std::string> itens { "Hello", "Hi", "huge " };
    struct Caso {
        const char* digitado;
        bool certo;
    };
    const Caso casos[] = {
        { "hello", true },
        { "HI", true },
        { "hi   ", true },
        { "  Hello", true },
        { "huge", false },   // an item with a trailing blank can never be matched
        { "hey", false },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        EXPECT_EQ(AlgumItemIgual(Apara(c.digitado), itens), c.certo);
    }
}

TEST(JulgaDigitado, CapitalLettersDoNotDependOnTheLocale)
{
    // A Turkish locale would give "i" a dotted capital with toupper.
    const char* antes = std::setlocale(LC_ALL, nullptr);
    std::string guardado = antes ? antes : "C";
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    EXPECT_TRUE(IgualSemCaixa("this", "THIS"));
    EXPECT_TRUE(IgualSemCaixa("ação", "AÇÃO"));
    EXPECT_TRUE(IgualSemCaixa("niño", "NIÑO"));
    EXPECT_FALSE(IgualSemCaixa("nino", "NIÑO"));
    std::setlocale(LC_ALL, guardado.c_str());
}

TEST(JulgaDigitado, TrimKeepsInnerSpacesAndBytesThatAreNotText)
{
    EXPECT_EQ(Apara("  two  words \n"), "two  words");
    EXPECT_EQ(Apara(" \xFF "), "\xFF");
    EXPECT_EQ(Apara(""), "");
}

TEST(JulgaDigitado, Type14ComparesEachFieldWithItsOwnAnswer)
{
    struct Caso {
        std::vector<std::string> digitadas;
        std::vector<std::string> esperadas;
        bool review;
        bool certo;
    };
    const Caso casos[] = {
        { { "is" }, { "Is" }, false, true },
        { { "IS" }, { "Is" }, false, true },
        { { "iS" }, { "Is" }, false, true },
        { { "is " }, { "Is" }, false, false },   // nothing is trimmed
        { { "is", "am" }, { "is", "am" }, false, true },
        { { "am", "is" }, { "is", "am" }, false, false },   // each against its own
        { { "is", "ma" }, { "is", "am" }, false, false },
        { { "don\u2019t" }, { "don't" }, false, false },   // outside a redo a curly apostrophe differs
        { { "don\u2019t" }, { "don't" }, true, true },     // during a redo it is plain
        { { "don't" }, { "don\u2019t" }, true, true },     // on both sides
        { { "don't" }, { "don\u2019t" }, false, false },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitadas.front() + (c.review ? " (redo)" : ""));
        EXPECT_EQ(Game_Tipo14::Confere(c.digitadas, c.esperadas, c.review), c.certo);
    }
}

TEST(JulgaDigitado, Type14SoundModesPickTheDownloadChains)
{
    struct Caso {
        bool perg, resp, pergResp;
        bool cadeiaPergunta, cadeiaResposta;
    };
    const Caso casos[] = {
        { false, false, false, false, false },
        { true, false, false, true, false },
        { false, true, false, false, true },
        { false, false, true, true, true },
        { true, false, true, true, true },
        { true, true, false, true, false },   // "P" and "R" mixed: answer recordings never fetched
        { false, true, true, false, true },
        { true, true, true, true, true },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.perg) + std::to_string(c.resp) + std::to_string(c.pergResp));
        auto cadeias = Game_Tipo14::CadeiasDe(c.perg, c.resp, c.pergResp);
        EXPECT_EQ(cadeias.pergunta, c.cadeiaPergunta);
        EXPECT_EQ(cadeias.resposta, c.cadeiaResposta);
    }
}
