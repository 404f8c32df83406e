// The lesson state's start-up values and the per-book score store.
#include "tests/app/AppHarness.h"

using app::ControleLesson;
using app::InfoLessonScoreRodada;
using app::InfoQuestionScoreRodada;
using namespace apptest;

namespace {
// Every question starts at status 0 with the id given. Texts count from 0, the same numbering the
// store uses for questions it adds itself.
InfoLessonScoreRodada licao(std::string nome, std::vector<int> ids)
{
    InfoLessonScoreRodada l;
    l.StrLesson = std::move(nome);
    for (size_t k = 0; k < ids.size(); ++k)
        l.ListaQuestion.push_back({ "Question " + std::to_string(k), 0, ids[k] });
    return l;
}

// The lesson's records as the server sends them, with these question ids.
std::vector<std::string> registros(std::vector<int> ids)
{
    // Fields are separated by #, and the question id is the last one. SalvarStatusQuestao takes it
    // from there to find the question in the store.
    std::vector<std::string> v;
    for (int id : ids)
        v.push_back("12#1#Q#a|b#Q#a#R#0#0#" + std::to_string(id));
    return v;
}

// Flattens a lesson to its statuses, so that a test can compare them in one line.
std::vector<int> status(const InfoLessonScoreRodada& l)
{
    std::vector<int> v;
    for (const auto& q : l.ListaQuestion)
        v.push_back(q.StatusRodada);
    return v;
}
}

class ScoreStore : public AppTest {
protected:
    // Book 12 opened for the first time, lesson "Lesson 1" running.
    void abreLivro12()
    {
        // The order matters: IdLivro selects the key that LoadSave reads, and SalvarLista then
        // fills the loaded store. The records must belong to StrLesson, since an answer is given
        // as an index into them.
        ControleLesson::IdLivro = "12";
        ControleLesson::StrLesson = "Lesson 1";
        ControleLesson::LoadSave();
        ControleLesson::SalvarLista({ licao("Lesson 1", { 345, 346 }), licao("Lesson 2", { 400 }) });
        ControleLesson::ListaConteudoAtividade = registros({ 345, 346 });
    }
};

TEST_F(ScoreStore, LessonStateStartsEmpty)
{
    // Two members are first moved off their start values, so the checks on them prove a reset and
    // not just untouched defaults.
    ControleLesson::NomeJogo = "TipoJogo_3";
    ControleLesson::PodeClicar.abre();
    ControleLesson::ValoresIniciais();
    EXPECT_FALSE(ControleLesson::PodeClicar);
    EXPECT_FALSE(ControleLesson::Espanhol);
    EXPECT_EQ(ControleLesson::NomeJogo, "");
    EXPECT_EQ(ControleLesson::TituloAtividade, "");
    EXPECT_EQ(ControleLesson::StrLivro, "");
    EXPECT_EQ(ControleLesson::IdLivro, "");
    EXPECT_EQ(ControleLesson::StrLesson, "");
    EXPECT_TRUE(ControleLesson::ListaConteudoAtividade.empty());
    EXPECT_TRUE(ControleLesson::StrSaveScore.ListaLivros.empty());
    EXPECT_EQ(ControleLesson::SerializaSave(ControleLesson::StrSaveScore), R"({"ListaLivros":[]})");
}

TEST_F(ScoreStore, FirstOpeningOfABookWritesTheEmptyStoreThenTheSkeleton)
{
    ControleLesson::IdLivro = "12";
    ControleLesson::LoadSave();
    // Loading a book with no key writes an empty store straight away; the book's entry appears
    // only with SalvarLista.
    EXPECT_EQ(prefs.gravados["SaveScore_12"], R"({"ListaLivros":[]})");

    ControleLesson::SalvarLista({ licao("Lesson 1", { 345, 346 }) });
    EXPECT_EQ(prefs.gravados["SaveScore_12"],
        R"({"ListaLivros":[{"Livro":"12","ListaRodada":[{"StrLesson":"Lesson 1","ListaQuestion":[)"
        R"({"StrRodada":"Question 0","StatusRodada":0,"IdRodada":345},{"StrRodada":"Question 1","StatusRodada":0,"IdRodada":346}]}]}]})");
}

TEST_F(ScoreStore, RecordsAQuestionAndTellsTheUpload)
{
    abreLivro12();
    // Index 0 leads to the first record, whose id 345 selects the question to change. The same
    // call leaves the id as text in IDRodada and turns status 2 into "S"; status 1 gives "N".
    ControleLesson::SalvarStatusQuestao(0, 2);
    EXPECT_EQ(ControleLesson::IDRodada, "345");
    EXPECT_EQ(ControleLesson::StatusRodada, "S");
    EXPECT_EQ(prefs.gravados["SaveScore_12"],
        R"({"ListaLivros":[{"Livro":"12","ListaRodada":[{"StrLesson":"Lesson 1","ListaQuestion":[)"
        R"({"StrRodada":"Question 0","StatusRodada":2,"IdRodada":345},{"StrRodada":"Question 1","StatusRodada":0,"IdRodada":346}]},)"
        R"({"StrLesson":"Lesson 2","ListaQuestion":[{"StrRodada":"Question 0","StatusRodada":0,"IdRodada":400}]}]}]})");

    // A redo answered wrong sets it back.
    ControleLesson::SalvarStatusQuestao(0, 1);
    EXPECT_EQ(ControleLesson::StatusRodada, "N");
    EXPECT_EQ(status(ControleLesson::StrSaveScore.ListaLivros.at(0).ListaRodada.at(0)), (std::vector<int> { 1, 0 }));

    // Stored and loaded again, it is the same store.
    auto antes = ControleLesson::StrSaveScore;
    // Memory is emptied first, so an equal store can only have come from the saved text.
    ControleLesson::StrSaveScore = {};
    ControleLesson::LoadSave();
    EXPECT_EQ(ControleLesson::StrSaveScore, antes);
}

TEST_F(ScoreStore, FindsTheQuestionByItsIdAcrossEntriesOfTheSameLesson)
{
    // Lesson numbers 1, 1, 2, 1 in the reply give two entries named "Lesson 1".
    ControleLesson::IdLivro = "12";
    ControleLesson::LoadSave();
    // Index 2 of the running lesson is the record with id 30, which sits in the third entry. A
    // search that stopped at the first "Lesson 1", or used the index as a position there, would
    // miss it.
    ControleLesson::SalvarLista({ licao("Lesson 1", { 10, 11 }), licao("Lesson 2", { 20 }), licao("Lesson 1", { 30 }) });
    ControleLesson::StrLesson = "Lesson 1";
    ControleLesson::ListaConteudoAtividade = registros({ 10, 11, 30 });

    EXPECT_TRUE(ControleLesson::SalvarStatusQuestao(2, 2));
    EXPECT_EQ(ControleLesson::IDRodada, "30");
    // A reference into the live store, so the check on "Lesson 2" below sees the second call's
    // change without fetching the list again.
    const auto& rodadas = ControleLesson::StrSaveScore.ListaLivros.at(0).ListaRodada;
    ASSERT_EQ(rodadas.size(), 3u);
    EXPECT_EQ(status(rodadas[0]), (std::vector<int> { 0, 0 }));
    EXPECT_EQ(status(rodadas[1]), (std::vector<int> { 0 }));
    EXPECT_EQ(status(rodadas[2]), (std::vector<int> { 2 }));

    // Lesson name and records change together; index 0 now means id 20, not id 10.
    ControleLesson::StrLesson = "Lesson 2";
    ControleLesson::ListaConteudoAtividade = registros({ 20 });
    EXPECT_TRUE(ControleLesson::SalvarStatusQuestao(0, 1));
    EXPECT_EQ(ControleLesson::IDRodada, "20");
    EXPECT_EQ(status(rodadas[1]), (std::vector<int> { 1 }));
}

// A store written before the server inserted a question (the format the
// previous version wrote): each answer lands on its own question, and the
// new one is added to the lesson.
TEST_F(ScoreStore, AQuestionInsertedOnTheServerIsRecordedUnderItsOwnId)
{
    ControleLesson::IdLivro = "12";
    ControleLesson::StrLesson = "Lesson 1";
    // Put directly into the stored values, so LoadSave reads it as text left by an earlier run.
    prefs.valores["SaveScore_12"] = R"({"ListaLivros":[{"Livro":"12","ListaRodada":[{"StrLesson":"Lesson 1","ListaQuestion":[)"
                                    R"({"StrRodada":"Question 0","StatusRodada":2,"IdRodada":345},)"
                                    R"({"StrRodada":"Question 1","StatusRodada":0,"IdRodada":346}]}]}]})";
    ControleLesson::LoadSave();
    // The new id 999 pushes 346 from index 1 to index 2, so positions in the records and in the
    // store no longer agree.
    ControleLesson::ListaConteudoAtividade = registros({ 345, 999, 346 });

    // Going by position, this answer would land on 346. Id 999 is not in the store, so a question
    // is appended for it with the status given.
    EXPECT_TRUE(ControleLesson::SalvarStatusQuestao(1, 1));
    EXPECT_EQ(ControleLesson::IDRodada, "999");
    EXPECT_EQ(ControleLesson::StatusRodada, "N");
    EXPECT_TRUE(ControleLesson::SalvarStatusQuestao(2, 2));
    EXPECT_EQ(ControleLesson::IDRodada, "346");
    // The added question is named after its index in the records, so two questions are now called
    // "Question 1" and only the id tells them apart. 346 keeps its old text although its index is
    // now 2.
    EXPECT_EQ(prefs.gravados["SaveScore_12"],
        R"({"ListaLivros":[{"Livro":"12","ListaRodada":[{"StrLesson":"Lesson 1","ListaQuestion":[)"
        R"({"StrRodada":"Question 0","StatusRodada":2,"IdRodada":345},{"StrRodada":"Question 1","StatusRodada":2,"IdRodada":346},)"
        R"({"StrRodada":"Question 1","StatusRodada":1,"IdRodada":999}]}]}]})");

    // A lesson the store has never seen gets an entry of its own.
    ControleLesson::StrLesson = "Lesson 9";
    ControleLesson::ListaConteudoAtividade = registros({ 900 });
    EXPECT_TRUE(ControleLesson::SalvarStatusQuestao(0, 2));
    const auto& rodadas = ControleLesson::StrSaveScore.ListaLivros.at(0).ListaRodada;
    ASSERT_EQ(rodadas.size(), 2u);
    EXPECT_EQ(rodadas[1].StrLesson, "Lesson 9");
    EXPECT_EQ(rodadas[1].ListaQuestion, (std::vector<InfoQuestionScoreRodada> { { "Question 0", 2, 900 } }));
}

TEST_F(ScoreStore, AQuestionWithoutARecordChangesNothing)
{
    abreLivro12();
    // Leaves IDRodada at "346" and StatusRodada at "S", the values each failing call below must
    // leave alone.
    ControleLesson::SalvarStatusQuestao(1, 2);
    const std::string guardado = prefs.gravados["SaveScore_12"];
    // The flush count is kept as well as the text, because saving an unchanged store would leave
    // the text the same but still raise the count.
    auto flushes = prefs.flushes;
    struct Case {
        const char* nome;
        std::vector<std::string> registros;
        int rodada;
    };
    // Two cases have an index outside the two records, and two have a record from which no id can
    // be read: a last field that is not a number, and too few fields.
    const Case cases[] = {
        { "beyond the lesson", registros({ 345, 346 }), 2 },
        { "negative", registros({ 345, 346 }), -1 },
        { "no question id", { "12#1#Q#a|b#Q#a#R#0#0#x" }, 0 },
        { "a short record", { "12#1#Q" }, 0 },
    };
    for (const auto& c : cases) {
        ControleLesson::ListaConteudoAtividade = c.registros;
        EXPECT_FALSE(ControleLesson::SalvarStatusQuestao(c.rodada, 1)) << c.nome;
        EXPECT_EQ(ControleLesson::IDRodada, "346") << c.nome;
        EXPECT_EQ(ControleLesson::StatusRodada, "S") << c.nome;
    }
    EXPECT_EQ(prefs.flushes, flushes);
    EXPECT_EQ(prefs.gravados["SaveScore_12"], guardado);
}

TEST_F(ScoreStore, EachBookHasItsOwnKey)
{
    abreLivro12();
    ControleLesson::SalvarStatusQuestao(0, 2);
    const std::string livro12 = prefs.gravados["SaveScore_12"];

    ControleLesson::IdLivro = "53";
    ControleLesson::LoadSave();
    // Loading another book replaces the store in memory; nothing of book 12 may carry over into
    // book 53 and be saved there.
    EXPECT_TRUE(ControleLesson::StrSaveScore.ListaLivros.empty());
    EXPECT_EQ(prefs.gravados["SaveScore_53"], R"({"ListaLivros":[]})");
    EXPECT_EQ(prefs.gravados["SaveScore_12"], livro12);

    // Changing the id alone does not bring the old statuses back; LoadSave has to run again to
    // fetch them.
    ControleLesson::IdLivro = "12";
    ControleLesson::LoadSave();
    EXPECT_EQ(ControleLesson::StrSaveScore.ListaLivros.at(0).ListaRodada.at(0).ListaQuestion.at(0).StatusRodada, 2);
}

TEST_F(ScoreStore, TextThatIsNotAStoreIsKeptAsideThenAnEmptyStore)
{
    // Some of these do not parse at all; null and [1] are valid JSON but not an object, and are
    // treated the same way.
    const std::string cases[] = { "", "xx", "{\"ListaLivros\":", "null", "[1]" };
    ControleLesson::IdLivro = "12";
    for (const auto& texto : cases) {
        // Clears the copy put aside by the previous case as well, since each case expects its own
        // under the suffix ilegivel1.
        prefs.valores.clear();
        // One leftover book in memory, so an empty list afterwards shows that LoadSave discarded
        // it.
        ControleLesson::StrSaveScore.ListaLivros.resize(1);
        prefs.valores["SaveScore_12"] = texto;
        ControleLesson::LoadSave();
        EXPECT_TRUE(ControleLesson::StrSaveScore.ListaLivros.empty()) << texto;
        EXPECT_EQ(prefs.gravados["SaveScore_12"], R"({"ListaLivros":[]})") << texto;
        // The unreadable text is kept exactly as it was under the second key before the empty
        // store takes its place.
        EXPECT_EQ(prefs.gravados["SaveScore_12#ilegivel1"], texto);
        EXPECT_TRUE(log.contem("SaveScore_12 ilegivel, guardado em SaveScore_12#ilegivel1")) << texto;
    }
}

TEST_F(ScoreStore, AMissingOrMistypedMemberTakesItsDefaultAndKeepsTheStatuses)
{
    // One lesson of two questions; the second is always well formed, so a
    // bad member never costs the statuses recorded beside it.
    auto loja = [](const std::string& livro, const std::string& licao, const std::string& q1) {
        // livro and licao each bring their trailing comma, so passing an empty piece leaves the
        // member out and the JSON still parses.
        return R"({"ListaLivros":[{)" + livro + R"("ListaRodada":[{)" + licao + R"("ListaQuestion":[)" + q1
            + R"(,{"StrRodada":"Q2","StatusRodada":2,"IdRodada":346}]}]}]})";
    };
    const std::string livro = R"("Livro":"12",)";
    const std::string licao = R"("StrLesson":"Lesson 1",)";
    const std::string q1 = R"({"StrRodada":"Q1","StatusRodada":1,"IdRodada":345})";
    // primeira is the first question as it should be read, and padroes the member names expected
    // in the log. livro and licao need stating only where they differ from the usual values.
    struct Case {
        std::string texto;
        InfoQuestionScoreRodada primeira;
        std::string padroes;
        std::string livro { "12" };
        std::string licao { "Lesson 1" };
    };
    // A missing or mistyped Livro becomes "12", the open book's id, while StrLesson becomes empty.
    // Numbers must be whole and fit a 32-bit int: 1.5, 4294967296 (2 to the 32nd) and 1e75 fall
    // back to 0, but 2.0 counts as 2 and -7 is kept. The unknown member "Novo" is passed over
    // without a log entry. A bare 7 in place of a question keeps its slot with all defaults, and
    // the names are logged in alphabetical order.
    const Case cases[] = {
        { loja(livro, licao, q1), { "Q1", 1, 345 }, "" },
        { loja("", licao, q1), { "Q1", 1, 345 }, "Livro" },
        { loja(R"("Livro":12,)", licao, q1), { "Q1", 1, 345 }, "Livro" },
        { loja(livro, "", q1), { "Q1", 1, 345 }, "StrLesson", "12", "" },
        { loja(livro, licao, R"({"StrRodada":"Q1","StatusRodada":"2","IdRodada":345})"), { "Q1", 0, 345 }, "StatusRodada" },
        { loja(livro, licao, R"({"StrRodada":"Q1","StatusRodada":1,"IdRodada":1.5})"), { "Q1", 1, 0 }, "IdRodada" },
        { loja(livro, licao, R"({"StrRodada":"Q1","StatusRodada":1,"IdRodada":4294967296})"), { "Q1", 1, 0 }, "IdRodada" },
        { loja(livro, licao, R"({"StrRodada":"Q1","StatusRodada":1,"IdRodada":1e75})"), { "Q1", 1, 0 }, "IdRodada" },
        { loja(livro, licao, R"({"StrRodada":"Q1","StatusRodada":2.0,"IdRodada":-7})"), { "Q1", 2, -7 }, "" },
        { loja(livro, licao, R"({"StatusRodada":1,"IdRodada":345,"Novo":[1]})"), { "", 1, 345 }, "StrRodada" },
        { loja(livro, licao, "7"), { "", 0, 0 }, "IdRodada, ListaQuestion[], StatusRodada, StrRodada" },
    };
    ControleLesson::IdLivro = "12";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        prefs.valores.clear();
        prefs.gravados.clear();
        prefs.valores["SaveScore_12"] = c.texto;
        // The log keeps growing over the cases, so only the lines after this mark belong to the
        // current load.
        size_t antes = log.lines().size();
        ControleLesson::LoadSave();
        std::vector<std::string> novas(log.lines().begin() + antes, log.lines().end());
        ASSERT_EQ(ControleLesson::StrSaveScore.ListaLivros.size(), 1u);
        const auto& l = ControleLesson::StrSaveScore.ListaLivros[0];
        EXPECT_EQ(l.Livro, c.livro);
        ASSERT_EQ(l.ListaRodada.size(), 1u);
        EXPECT_EQ(l.ListaRodada[0].StrLesson, c.licao);
        // The second question must come through as 2 and 346 in every case, whatever happened to
        // the first.
        EXPECT_EQ(l.ListaRodada[0].ListaQuestion,
            (std::vector<InfoQuestionScoreRodada> { c.primeira, { "Q2", 2, 346 } }));
        // Filling in defaults changes only the memory; unlike unreadable text, such a store is not
        // rewritten on loading.
        EXPECT_TRUE(prefs.gravados.empty()) << "reading wrote the store";
        // A fully readable store logs nothing; otherwise one line names all defaulted members
        // together.
        if (c.padroes.empty())
            EXPECT_TRUE(novas.empty());
        else
            EXPECT_EQ(novas, std::vector<std::string> { "SaveScore_12 lido com valores padrao em: " + c.padroes });
    }
}
