// The content file reader shared by the server and the content tool.

#include "common/content/InfosJson.h"
#include "common/content/TextosCabem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

using namespace aula::content;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The valid baseline that the tests parse and then alter in one place. Activity 0 gives Tipo,
// Imagem and Codigo_num as numbers while activity 1 gives its codes as text, so both forms pass
// through the reader. Activity 0 also has three Completa entries for two questions, so a surplus
// is accepted where a shortage is refused below. The two Codigo_num values must stay different, or
// the baseline itself would be refused.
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
      "Perguntas": ["Go!"], "Respostas": [["Yes", "b"]], "Completa": ["a"] }
  ]
})";

}   // namespace

// Covers the good path twice over: first the parsed fields, then the flat record that
// CamposQuestao builds for one activity index and one question index, both counted from zero.
TEST(InfosJson, ReadsEveryScalarAsTextAndBuildsRecordFields)
{
    auto r = LerInfosJson(k_bom, "b7.json");
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_EQ(r.info.Livro, "Book One");
    EXPECT_EQ(r.info.ID, "7");
    ASSERT_EQ(r.info.ListaLesson.size(), 2u);
    const auto& a = r.info.ListaLesson[0];
    EXPECT_EQ(a.Tipo, "16");
    EXPECT_EQ(a.NumeroLesson, "3");
    EXPECT_EQ(a.Codigo_num, "700301");
    EXPECT_EQ(a.Imagem, "4");
    // The source has 2.0, a floating-point number in JSON, yet the text is "2": a whole value
    // drops its fraction, so both spellings yield the same record.
    EXPECT_EQ(r.info.ListaLesson[1].Timer, "2");
    EXPECT_THAT(a.Respostas[0].Resp, ElementsAre("apple", "sky", ""));

    // The nine fields run as book ID, lesson number, question, answers, question again, completed
    // sentence, audio, image and timer. The three answers "apple", "sky" and "" join to
    // "apple|sky|"; the closing bar stands for the empty third answer, so trimming it would lose
    // an entry.
    EXPECT_THAT(CamposQuestao(r.info, 0, 0),
        ElementsAre("7", "3", "Which is red?", "apple|sky|", "Which is red?", "The apple is red.", "P/R", "4", ""));
    // One item goes without any '|'.
    EXPECT_THAT(CamposQuestao(r.info, 0, 1),
        ElementsAre("7", "3", "And blue?", "sky", "And blue?", "The sky is blue.", "P/R", "4", ""));
    EXPECT_THAT(CamposQuestao(r.info, 1, 0), ElementsAre("7", "4", "Go!", "Yes|b", "Go!", "a", "", "", "2"));

    // Whole numbers beyond any integer stay in JSON's own notation.
    auto j = nlohmann::json::parse(k_bom);
    // A 64-bit signed integer ends near -9.223e18, so -9.3e18 lies just past it and 1e75 far past
    // it. Writing either as an integer would need a cast that cannot hold the value.
    j["Lessons"][0]["Titulo"] = 1e75;
    j["Lessons"][1]["Titulo"] = -9.3e18;
    auto grande = LerInfosJson(j.dump(), "b7.json");
    ASSERT_TRUE(grande.ok) << grande.erro;
    EXPECT_EQ(grande.info.ListaLesson[0].Titulo, "1e+75");
    EXPECT_EQ(grande.info.ListaLesson[1].Titulo, "-9.3e+18");
}

// Each row makes one change to the baseline and expects a refusal that says where the change was
// made.
TEST(InfosJson, BrokenFileNamesFileActivityAndKey)
{
    // Rows whose text stops after the key leave the reason unpinned; the longer ones fix its
    // wording too. In the duplicate row, activity 1 takes 700301 from activity 0, and the message
    // blames the later activity while pointing back at the earlier one.
    struct Case {
        std::string ponteiro;   // JSON pointer to change
        nlohmann::json valor;   // new value; null removes the key
        std::string esperado;   // "activity N (...): key ..." or "key ..."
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
        { "/Lessons/0/Titulo", "Say \"Label1\"> now", "activity 0 (Codigo_str \"B7X\"): key \"Titulo\": contains \"Label1\">, the reply marker" },
        { "/Livro", "\"Label1\">", "key \"Livro\": contains \"Label1\">" },
        // A number far beyond any integer is range-checked before any cast.
        { "/Lessons/1/Tipo", 1e75, "activity 1 (Codigo_str \"B7Y\"): key \"Tipo\"" },
        { "/Lessons/1/NumeroLesson", -1e300, "activity 1 (Codigo_str \"B7Y\"): key \"NumeroLesson\"" },
        { "/Lessons/0/Respostas/0/1", "s|ky", "activity 0 (Codigo_str \"B7X\"): key \"Respostas[0][1]\": contains '|'" },
        { "/Livro", "Book*One", "key \"Livro\": contains '*'" },
        { "/ID", nullptr, "key \"ID\": missing" },
        { "/Lessons", nlohmann::json::array(), "key \"Lessons\"" },
        { "/Lessons/0", "x", "activity 0: key \"Lessons\": expected an object" },
    };
    for (const auto& c : cases) {
        // Parsing the baseline again for each row keeps one row's damage out of the next.
        auto j = nlohmann::json::parse(k_bom);
        nlohmann::json::json_pointer p(c.ponteiro);
        // For "/Lessons/1/Respostas" the parent pointer selects the second lesson and back() gives
        // "Respostas". Erasing by name needs an object as parent, so null fits object members but
        // not array entries. It also means that a row cannot set a key to JSON null.
        if (c.valor.is_null())
            j[p.parent_pointer()].erase(p.back());
        else
            j[p] = c.valor;
        auto r = LerInfosJson(j.dump(), "books/b7.json");
        EXPECT_FALSE(r.ok) << c.ponteiro;
        // Joining the file name and the expected text in one search string proves that the
        // location follows the name directly, folder included.
        EXPECT_THAT(r.erro, HasSubstr("books/b7.json: " + c.esperado)) << c.ponteiro;
        EXPECT_TRUE(r.info.ListaLesson.empty()) << "nothing half-read is handed out";
    }

    EXPECT_THAT(LerInfosJson("{ \"Livro\": ", "x.json").erro, HasSubstr("x.json: not valid JSON"));
    // Where the parser stopped: the last character it read, by line and column (in code points).
    EXPECT_THAT(LerInfosJson("{\n  \"Livro\": \"Olá\"\n  \"ID\": 7\n}", "x.json").erro,
        HasSubstr("x.json: not valid JSON at line 3, column 6: "));   // the end of "ID", where a comma was due
    // Counting from 1, the stray x is code point 19. The á takes two bytes in UTF-8, so a count of
    // bytes would give 20.
    EXPECT_THAT(LerInfosJson("{ \"Livro\": \"Olá\", x }", "x.json").erro, HasSubstr("at line 1, column 19"));
    // Empty input has no character to point at, and the position is still reported as the first
    // line and column rather than zero.
    EXPECT_THAT(LerInfosJson("", "x.json").erro, HasSubstr("at line 1, column 1"));
    // A number beyond every type is refused, not thrown.
    EXPECT_THAT(LerInfosJson("{ \"Livro\": 1e999999 }", "x.json").erro, HasSubstr("x.json: not valid JSON"));
    EXPECT_THAT(LerArquivoInfosJson("/nonexistent/12.json").erro, HasSubstr("/nonexistent/12.json: cannot be read"));
}

// Reads the real books from the source tree, so an edit to their content can fail this test
// without any code change.
TEST(InfosJson, DemoBooksReadAndHoldAllTwentySevenTypes)
{
    std::set<int> tipos;
    int livros = 0;
    for (const char* id : { "12", "53", "57", "68", "77" }) {
        // A book that fails to read ends the test here, before its fields are used, and the books
        // after it are not tried.
        auto r = LerArquivoInfosJson(std::filesystem::path(AULA_SOURCE_DIR) / "content" / "books" / (std::string(id) + ".json"));
        ASSERT_TRUE(r.ok) << r.erro;
        // The ID inside a book has to match the file's name, here without the extension.
        EXPECT_EQ(r.info.ID, id);
        EXPECT_NE(r.info.Livro.find(' '), std::string::npos) << "book names include a space";
        // The set drops repeats, so the final size counts distinct types across all five books.
        // std::stoi throws on text that does not start with a number, which is why it runs after
        // the ok check.
        for (const auto& l : r.info.ListaLesson)
            tipos.insert(std::stoi(l.Tipo));
        ++livros;
    }
    EXPECT_EQ(livros, 5);
    EXPECT_EQ(tipos.size(), 27u);
}

// Checks the rules that depend on Tipo: how many answers a question takes, which answers are
// allowed, and when Imagem or Timer must hold a usable value.
TEST(InfosJson, RefusesRecordsThatBreakTheirTypesRule)
{
    // The rows sit on the edges of the ranges. Type 2 refuses two answers and accepts six, while
    // type 12 refuses six because its range ends at five. Type 11 refuses an empty list that type
    // 5 accepts.
    struct Case {
        int tipo;
        std::vector<std::string> respostas;   // of the one question
        const char* imagem;
        const char* timer;
        std::string esperado;   // empty: accepted
    } const cases[] = {
        { 1, { "get", "gets" }, "", "", "key \"Respostas[0]\": type 1 takes 3 answers per question, question 0 has 2" },
        { 1, { "get", "gets", "got" }, "", "", "" },
        { 7, { "a", "b", "c", "d" }, "", "", "key \"Respostas[0]\": type 7 takes 3 answers" },
        { 2, { "a", "b" }, "", "", "type 2 takes 3 to 6 answers" },
        { 2, { "a", "b", "c", "d", "e", "f" }, "", "", "" },
        { 15, { "a", "b" }, "", "", "" },
        { 12, { "a", "b", "c", "d", "e", "f" }, "", "", "type 12 takes 3 to 5 answers" },
        { 11, {}, "", "", "type 11 takes at least 1 answers" },
        { 5, {}, "", "", "" },
        { 24, { "Maybe" }, "", "5", "key \"Respostas[0][0]\": type 24 is answered with its \"Yes\" or \"No\" button" },
        { 24, { "No" }, "", "", "key \"Timer\": type 24 counts \"Timer\" seconds down" },
        { 19, { "1" }, "0", "", "key \"Imagem\": type 19 shows \"Imagem\" pictures" },
        { 27, { "1" }, "6", "", "" },
    };
    for (const auto& c : cases) {
        // Respostas is built with json::array because a plain braced list would misread two
        // answers: nlohmann takes a list of two-element arrays that start with a string for an
        // object, so { "get", "gets" } would become a key with its value.
        nlohmann::json j = { { "Livro", "B" }, { "ID", "9" },
            { "Lessons",
                { { { "Lesson", "Lesson 1" }, { "Tipo", c.tipo }, { "NumeroLesson", 1 }, { "Codigo_str", "C" }, { "Codigo_num", 1 },
                    { "Titulo", "T" }, { "Audio", "" }, { "Imagem", c.imagem }, { "Timer", c.timer }, { "Perguntas", { "Q" } },
                    { "Respostas", nlohmann::json::array({ nlohmann::json(c.respostas) }) }, { "Completa", { "Q" } } } } } };
        auto r = LerInfosJson(j.dump(), "b9.json");
        if (c.esperado.empty()) {
            EXPECT_TRUE(r.ok) << c.tipo << ": " << r.erro;
        } else {
            EXPECT_FALSE(r.ok) << c.tipo;
            EXPECT_THAT(r.erro, HasSubstr("b9.json: activity 0 (Codigo_str \"C\"): key \"")) << c.tipo;
            EXPECT_THAT(r.erro, HasSubstr(c.esperado)) << c.tipo;
        }
    }
}

TEST(TextosCabem, OneWarningPerCutTextNamingFileActivityQuestionAndKey)
{
    auto r = LerInfosJson(k_bom, "b7.json");
    ASSERT_TRUE(r.ok) << r.erro;
    // Set after reading, so the answer-count rule for type 2, which wants at least three, is not
    // applied to this activity's two answers.
    r.info.ListaLesson[1].Tipo = "2";   // a question card and answer buttons
    // Only "long ..." texts are cut, whatever box they stand in.
    auto cortar = [](const std::string& t, const CaixaTexto&) { return t.rfind("long", 0) == 0; };
    EXPECT_TRUE(AvisosTextos(r.info, "b7.json", cortar).empty());

    r.info.Livro = "long book";
    r.info.ListaLesson[0].Titulo = "long title";
    r.info.ListaLesson[0].Respostas[1].Resp[0] = "long answer";   // type 16 shows no answer texts
    r.info.ListaLesson[1].Perguntas[0] = "long question";
    r.info.ListaLesson[1].Respostas[0].Resp[1] = "long no";
    // Five texts were made long and four warnings are due. ElementsAre also fixes their order:
    // book name first, then the activities in turn, with the question ahead of its answers.
    EXPECT_THAT(AvisosTextos(r.info, "b7.json", cortar),
        ElementsAre(HasSubstr("b7.json: key \"Livro\": \"long book\" does not fit its box at 720x1280 and would end in \"…\""),
            HasSubstr("b7.json: activity 0 (Codigo_str \"B7X\"): key \"Titulo\": \"long title\""),
            HasSubstr("b7.json: activity 1 (Codigo_str \"B7Y\"): question 0: key \"Perguntas[0]\": \"long question\""),
            HasSubstr("b7.json: activity 1 (Codigo_str \"B7Y\"): question 0: key \"Respostas[0][1]\": \"long no\"")));
}

TEST(TextosCabem, EstimatedWidthsFollowDejaVuSans)
{
    // At size 100 the three letters add up to 167.8. The next check gives á the width of a, which
    // holds only if the accented letter counts as one character and not as two bytes.
    EXPECT_FLOAT_EQ(LarguraEstimada("Ola", 100, false), 78.7f + 27.8f + 61.3f);
    EXPECT_FLOAT_EQ(LarguraEstimada("Olá", 100, false), LarguraEstimada("Ola", 100, false));
    EXPECT_GT(LarguraEstimada("Ola", 100, true), LarguraEstimada("Ola", 100, false));
    EXPECT_FLOAT_EQ(LarguraEstimada("", 30, false), 0);
}
