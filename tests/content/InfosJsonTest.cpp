// The content file reader shared by the server and the content tool.

#include "common/content/InfosJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

using namespace aula::content;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Both activities are complete, so a refusal in the tests below comes from the one change a row
// makes. The expected messages quote "B7X", "B7Y" and 700301 from here, so editing those values
// means editing the rows as well.
const char* k_bom = R"({
  "Livro": "Book One", "ID": 7,
  "Lessons": [
    { "Lesson": "Lesson 3", "Tipo": 16, "NumeroLesson": 3, "Codigo_str": "B7X", "Codigo_num": 700301,
      "Titulo": "Pictures", "Audio": "P/R", "Imagem": 4, "Timer": "",
      "Perguntas": ["Which is red?", "And blue?"],
      "Respostas": [["apple", "sky", ""], ["sky"]],
      "Completa": ["The apple is red.", "The sky is blue.", "extra"] },
    { "Lesson": "Lesson 4", "Tipo": "24", "NumeroLesson": "4", "Codigo_str": "B7Y", "Codigo_num": "700401",
      "Titulo": "Timed", "Audio": "", "Imagem": "", "Timer": 2.0,
      "Perguntas": ["Go!"], "Respostas": [["a", "b"]], "Completa": ["a"] }
  ]
})";

} // namespace

// Numbers and strings alike must come out as strings: Tipo 16 and ID 7 are JSON numbers in the
// source and are compared with "16" and "7".
TEST(InfosJson, ReadsEveryScalarAsTextAndBuildsRecordFields)
{
    auto r = LerInfosJson(k_bom, "b7.json");
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_EQ(r.info.Livro, "Book One");
    EXPECT_EQ(r.info.ID, "7");
    // An ASSERT, because the lines after it index into the list and would read out of bounds if a
    // lesson were lost.
    ASSERT_EQ(r.info.ListaLesson.size(), 2u);
    const auto& a = r.info.ListaLesson[0];
    EXPECT_EQ(a.Tipo, "16");
    EXPECT_EQ(a.NumeroLesson, "3");
    EXPECT_EQ(a.Codigo_num, "700301");
    EXPECT_EQ(a.Imagem, "4");
    EXPECT_EQ(r.info.ListaLesson[1].Timer, "2");
    EXPECT_THAT(a.Respostas[0].Resp, ElementsAre("apple", "sky", ""));

    // The question text fills both the third and the fifth field. Imagem 4 arrives as "4", and the
    // empty Timer stays as an empty last field instead of being dropped, so the record keeps nine
    // fields.
    EXPECT_THAT(CamposQuestao(r.info, 0, 0),
        ElementsAre("7", "3", "Which is red?", "apple|sky|", "Which is red?", "The apple is red.", "P/R", "4", ""));
    // One item goes without any '|'.
    EXPECT_THAT(CamposQuestao(r.info, 0, 1),
        ElementsAre("7", "3", "And blue?", "sky", "And blue?", "The sky is blue.", "P/R", "4", ""));
    EXPECT_THAT(CamposQuestao(r.info, 1, 0), ElementsAre("7", "4", "Go!", "a|b", "Go!", "a", "", "", "2"));
}

TEST(InfosJson, BrokenFileNamesFileActivityAndKey)
{
    // The pointer's array indexes count from zero and match the activity number in the message:
    // "/Lessons/1/Tipo" is reported as activity 1. Book-level keys such as "/Livro" carry no
    // activity part at all.
    struct Case {
        std::string ponteiro; // JSON pointer to change
        nlohmann::json valor;  // new value; null removes the key
        std::string esperado; // "activity N (...): key ..." or "key ..."
    } const cases[] = {
        { "/Lessons/1/Respostas", nullptr, "activity 1 (Codigo_str \"B7Y\"): key \"Respostas\": missing" },
        { "/Lessons/0/Completa", nlohmann::json::array({ "one" }), "activity 0 (Codigo_str \"B7X\"): key \"Completa\": has 1 entries for 2 questions" },
        { "/Lessons/0/Respostas", nlohmann::json::array({ nlohmann::json::array({ "x" }) }), "activity 0 (Codigo_str \"B7X\"): key \"Respostas\"" },
        { "/Lessons/0/Respostas/1", "sky", "activity 0 (Codigo_str \"B7X\"): key \"Respostas[1]\": expected an array" },
        { "/Lessons/0/Perguntas/1", true, "activity 0 (Codigo_str \"B7X\"): key \"Perguntas[1]\": expected a string or a number" },
        { "/Lessons/1/Perguntas", nlohmann::json::array(), "activity 1 (Codigo_str \"B7Y\"): key \"Perguntas\"" },
        { "/Lessons/1/Titulo", nlohmann::json::object(), "activity 1 (Codigo_str \"B7Y\"): key \"Titulo\"" },
        { "/Lessons/1/Tipo", 28, "activity 1 (Codigo_str \"B7Y\"): key \"Tipo\"" },
        { "/Lessons/1/NumeroLesson", "Lesson 4", "activity 1 (Codigo_str \"B7Y\"): key \"NumeroLesson\"" },
        { "/Lessons/1/Timer", "ten", "activity 1 (Codigo_str \"B7Y\"): key \"Timer\"" },
        { "/Lessons/1/Codigo_num", 700301, "activity 1 (Codigo_str \"B7Y\"): key \"Codigo_num\": \"700301\" is also the code of activity 0" },
        // Characters that would split or cut the record on the wire.
        { "/Lessons/0/Perguntas/0", "Red # blue?", "activity 0 (Codigo_str \"B7X\"): key \"Perguntas[0]\": contains '#'" },
        { "/Lessons/0/Completa/1", "a $$ b", "activity 0 (Codigo_str \"B7X\"): key \"Completa[1]\": contains \"$$\"" },
        { "/Lessons/0/Titulo", "<b>x</b>", "activity 0 (Codigo_str \"B7X\"): key \"Titulo\": contains '<'" },
        { "/Lessons/0/Respostas/0/1", "s|ky", "activity 0 (Codigo_str \"B7X\"): key \"Respostas[0][1]\": contains '|'" },
        { "/Livro", "Book*One", "key \"Livro\": contains '*'" },
        { "/ID", nullptr, "key \"ID\": missing" },
        { "/Lessons", nlohmann::json::array(), "key \"Lessons\"" },
        { "/Lessons/0", "x", "activity 0: key \"Lessons\": expected an object" },
    };
    for (const auto& c : cases) {
        auto j = nlohmann::json::parse(k_bom);
        // For "/ID" the parent pointer is the document root, so the erase branch works for
        // book-level keys and for keys inside a lesson.
        nlohmann::json::json_pointer p(c.ponteiro);
        if (c.valor.is_null())
            j[p.parent_pointer()].erase(p.back());
        else
            j[p] = c.valor;
        // The changed document goes back to text first, so each row runs through parsing as well
        // as the checks on the parsed values.
        auto r = LerInfosJson(j.dump(), "books/b7.json");
        EXPECT_FALSE(r.ok) << c.ponteiro;
        EXPECT_THAT(r.erro, HasSubstr("books/b7.json: " + c.esperado)) << c.ponteiro;
        // A row that breaks activity 1 has a sound activity 0 before it, and even that one must
        // not appear in the result.
        EXPECT_TRUE(r.info.ListaLesson.empty()) << "nothing half-read is handed out";
    }

    EXPECT_THAT(LerInfosJson("{ \"Livro\": ", "x.json").erro, HasSubstr("x.json: not valid JSON"));
    // A file that cannot be opened is reported through erro like bad content, with the full path
    // given by the caller.
    EXPECT_THAT(LerArquivoInfosJson("/nonexistent/12.json").erro, HasSubstr("/nonexistent/12.json: cannot be read"));
}

// The distinct count of 27 spans the five books together, so removing the last activity of some
// type from one book fails the test unless another book has it.
TEST(InfosJson, DemoBooksReadAndHoldAllTwentySevenTypes)
{
    std::set<int> tipos;
    int livros = 0;
    for (const char* id : { "12", "53", "57", "68", "77" }) {
        auto r = LerArquivoInfosJson(std::filesystem::path(AULA_SOURCE_DIR) / "content" / "books" / (std::string(id) + ".json"));
        // Stops at the first unreadable book and prints its error; the count after the loop is
        // reached only if all five were read.
        ASSERT_TRUE(r.ok) << r.erro;
        EXPECT_EQ(r.info.ID, id);
        EXPECT_NE(r.info.Livro.find(' '), std::string::npos) << "book names include a space";
        for (const auto& l : r.info.ListaLesson)
            tipos.insert(std::stoi(l.Tipo));
        ++livros;
    }
    EXPECT_EQ(livros, 5);
    EXPECT_EQ(tipos.size(), 27u);
}
