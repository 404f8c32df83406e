// The user record in the preference store and the book rules.
#include "tests/app/AppHarness.h"

using app::ControleInfos;
using namespace apptest;

class UserStore : public AppTest { };

TEST_F(UserStore, FirstRunWritesAnEmptyRecordAtOnce)
{
    // With nothing under Save, loading also writes and commits the empty record in the same call.
    ControleInfos::LoadSave();
    EXPECT_EQ(prefs.gravados["Save"], R"({"IDUser":"0","Aluno":false,"ListaLivros":[]})");
    EXPECT_EQ(ControleInfos::StrSave.IDUser, "0");
}

TEST_F(UserStore, StoresCompactJsonInFieldOrder)
{
    // NewIDUser and AddLivroUser each save by themselves; no separate save call is needed before
    // the committed text is compared.
    ControleInfos::NewIDUser("77", true);
    ControleInfos::AddLivroUser("12", "Inglês 1");
    ControleInfos::AddLivroUser("13", "Say \"hi\"");
    EXPECT_EQ(prefs.gravados["Save"],
        R"({"IDUser":"77","Aluno":true,"ListaLivros":[{"IdLivro":"12","StrLivro":"Inglês 1"},{"IdLivro":"13","StrLivro":"Say \"hi\""}]})");

    // Read back by name, whatever the member order.
    prefs.valores["Save"] = R"({"ListaLivros":[{"StrLivro":"B","IdLivro":"5"}],"Aluno":false,"IDUser":"9","Outro":1})";
    // Loading replaces the whole record in memory, so user 77 and the two books are gone. The
    // unknown member "Outro" is ignored.
    ControleInfos::LoadSave();
    EXPECT_EQ(ControleInfos::StrSave.IDUser, "9");
    EXPECT_FALSE(ControleInfos::StrSave.Aluno);
    ASSERT_EQ(ControleInfos::StrSave.ListaLivros.size(), 1u);
    EXPECT_EQ(ControleInfos::StrSave.ListaLivros[0], (app::InfoLivros { "5", "B" }));
}

TEST_F(UserStore, ANameThatIsNotUtf8IsStillStored)
{
    ControleInfos::NewIDUser("77", true);
    // The byte EA is no valid UTF-8 when an 's' follows. It is replaced by U+FFFD and the rest of
    // the name is kept, so the record can still be written as JSON.
    ControleInfos::AddLivroUser("12", "Ingl\xeas");
    EXPECT_EQ(prefs.gravados["Save"], R"({"IDUser":"77","Aluno":true,"ListaLivros":[{"IdLivro":"12","StrLivro":"Ingl�s"}]})");
}

TEST_F(UserStore, TextThatIsNotARecordIsKeptAsideThenAFirstRun)
{
    // Some of these are broken JSON and some are valid JSON, such as null, [] and "Save", whose
    // top level is not an object. Both kinds are treated alike.
    const std::string cases[] = { "", "{", "null", "[]", "\"Save\"", "{\"IDUser\":\"77\"" };
    for (const auto& texto : cases) {
        // Frees the slots of the previous case, so each text lands in slot 1 again. Without it the
        // second case would go to slot 2.
        prefs.valores.clear();
        prefs.valores["Save"] = texto;
        ControleInfos::LoadSave();
        EXPECT_EQ(ControleInfos::StrSave.IDUser, "0") << texto;
        EXPECT_EQ(prefs.gravados["Save"], R"({"IDUser":"0","Aluno":false,"ListaLivros":[]})") << texto;
        // Committed together with the first-run record.
        EXPECT_EQ(prefs.gravados["Save#ilegivel1"], texto);
        EXPECT_TRUE(log.contem("Save ilegivel, guardado em Save#ilegivel1")) << texto;
    }
    // A second unreadable text does not take the place of the first; the
    // same text again reuses its slot.
    prefs.valores["Save"] = "x";
    // Slot 1 still holds the last text of the loop, so "x" goes to slot 2. The second load finds
    // the same "x" there and opens no third slot.
    ControleInfos::LoadSave();
    prefs.valores["Save"] = "x";
    ControleInfos::LoadSave();
    EXPECT_EQ(prefs.gravados["Save#ilegivel1"], "{\"IDUser\":\"77\"");
    EXPECT_EQ(prefs.gravados["Save#ilegivel2"], "x");
    EXPECT_FALSE(prefs.gravados.contains("Save#ilegivel3"));
}

TEST_F(UserStore, AMissingOrMistypedMemberTakesItsDefaultAndKeepsTheRest)
{
    struct Case {
        std::string texto;
        std::string id;
        bool aluno;
        std::vector<app::InfoLivros> livros;
        // Member names expected in the log line, in alphabetical order and joined by commas; empty
        // when no line may be written.
        std::string padroes;
    };
    // Types are not converted: the number 77 is not taken as "77" and the text "true" is not taken
    // as true. A bad book keeps its place with empty members, so a list of two stays a list of
    // two. In the case with "12" as a book, that element accounts for ListaLivros[] and IdLivro,
    // and the title is missing from the book 13.
    const Case cases[] = {
        { R"({"IDUser":"77","ListaLivros":[{"IdLivro":"12","StrLivro":"A"}]})", "77", false, { { "12", "A" } }, "Aluno" },
        { R"({"IDUser":"77","Aluno":"true","ListaLivros":[{"IdLivro":"12","StrLivro":"A"}]})", "77", false, { { "12", "A" } }, "Aluno" },
        { R"({"IDUser":77,"Aluno":true,"ListaLivros":[]})", "0", true, {}, "IDUser" },
        { R"({"Aluno":true,"ListaLivros":[]})", "0", true, {}, "IDUser" },
        { R"({"IDUser":"77","Aluno":true})", "77", true, {}, "ListaLivros" },
        { R"({"IDUser":"77","Aluno":true,"ListaLivros":{}})", "77", true, {}, "ListaLivros" },
        { R"({"IDUser":"77","Aluno":true,"ListaLivros":[{"IdLivro":12,"StrLivro":"A"},{"IdLivro":"13","StrLivro":"B"}]})",
            "77", true, { { "", "A" }, { "13", "B" } }, "IdLivro" },
        { R"({"IDUser":"77","Aluno":true,"ListaLivros":["12",{"IdLivro":"13"}]})", "77", true, { { "", "" }, { "13", "" } },
            "IdLivro, ListaLivros[], StrLivro" },
        { R"({"IDUser":"77","Aluno":true,"ListaLivros":[],"Novo":{"x":1}})", "77", true, {}, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        prefs.valores.clear();
        prefs.gravados.clear();
        prefs.valores["Save"] = c.texto;
        // The log keeps growing over the cases, so only the lines added after this point are
        // compared.
        size_t antes = log.lines().size();
        ControleInfos::LoadSave();
        std::vector<std::string> novas(log.lines().begin() + antes, log.lines().end());
        EXPECT_EQ(ControleInfos::StrSave.IDUser, c.id);
        EXPECT_EQ(ControleInfos::StrSave.Aluno, c.aluno);
        EXPECT_EQ(ControleInfos::StrSave.ListaLivros, c.livros);
        // Reading writes nothing: the stored text stays as it was.
        EXPECT_TRUE(prefs.gravados.empty());
        EXPECT_EQ(prefs.valores["Save"], c.texto);
        // An unknown member such as "Novo" is no reason for a line; only members that took a
        // default are named.
        if (c.padroes.empty())
            EXPECT_TRUE(novas.empty());
        else
            EXPECT_EQ(novas, std::vector<std::string> { "Save lido com valores padrao em: " + c.padroes });
    }
}

TEST_F(UserStore, LoggingInTwiceDoesNotDuplicateBooks)
{
    // In the second round NewIDUser gets the id already stored and keeps the books, so both
    // additions meet an existing entry and log "Ja existe".
    for (int vez = 0; vez < 2; ++vez) {
        ControleInfos::NewIDUser("77", true);
        ControleInfos::AddLivroUser("12", "Livro A");
        ControleInfos::AddLivroUser("13", "Livro B");
    }
    EXPECT_EQ(ControleInfos::StrSave.ListaLivros, (std::vector<app::InfoLivros> { { "12", "Livro A" }, { "13", "Livro B" } }));
    // Here the book added to the empty list is logged with the prefix "2." and the one added after
    // it with "1.".
    EXPECT_TRUE(log.tem("2. Novo livro: 12 - Livro A"));
    EXPECT_TRUE(log.tem("1. Novo livro: 13 - Livro B"));
    EXPECT_TRUE(log.tem("Ja existe esse livro: 12 - Livro A"));
    EXPECT_TRUE(log.tem("Ja existe esse livro: 13 - Livro B"));

    // A book already there is not saved again.
    auto flushes = prefs.flushes;
    ControleInfos::AddLivroUser("13", "Livro B");
    // An unchanged flush count shows that the refused duplicate did not commit the record again.
    EXPECT_EQ(prefs.flushes, flushes);
}

TEST_F(UserStore, ABookWhoseIdIsPartOfAnotherIsStillAdded)
{
    ControleInfos::NewIDUser("77", true);
    // The longer id goes in first, since "1" and "2" are both contained in "12". A search for part
    // of the text would take them for books already there; whole ids must be compared.
    ControleInfos::AddLivroUser("12", "Livro 12");
    ControleInfos::AddLivroUser("1", "Livro 1");
    ControleInfos::AddLivroUser("2", "Livro 2");
    EXPECT_EQ(ControleInfos::StrSave.ListaLivros.size(), 3u);
    EXPECT_TRUE(ControleInfos::VerificaLivroUsuario("1"));
    EXPECT_TRUE(ControleInfos::VerificaLivroUsuario("2"));
}

TEST_F(UserStore, ANewUserNeverInheritsBooks)
{
    ControleInfos::NewIDUser("77", true);
    ControleInfos::AddLivroUser("12", "Livro A");
    // A different id empties the list and saves at once, even when it is "0". Only a login with
    // the same id keeps the books.
    ControleInfos::NewIDUser("0", true);   // switching users
    EXPECT_TRUE(ControleInfos::StrSave.ListaLivros.empty());
    EXPECT_EQ(prefs.gravados["Save"], R"({"IDUser":"0","Aluno":true,"ListaLivros":[]})");

    ControleInfos::NewIDUser("88", true);
    ControleInfos::AddLivroUser("53", "Livro C");
    EXPECT_FALSE(ControleInfos::VerificaLivroUsuario("12"));
    EXPECT_TRUE(ControleInfos::VerificaLivroUsuario("53"));

    // Straight from one user to another, without switching first.
    ControleInfos::NewIDUser("99", true);
    // The change from 88 to 99 must drop book 53 by itself, without passing through "0".
    EXPECT_FALSE(ControleInfos::VerificaLivroUsuario("53"));
}

TEST_F(UserStore, AccessToBooks)
{
    ControleInfos::NewIDUser("5", false);
    // For a user who is not a student both checks answer true, although the list is empty.
    EXPECT_TRUE(ControleInfos::VerificaLivroUsuario("999"));
    EXPECT_TRUE(ControleInfos::VerificaLivroExistente("999"));

    ControleInfos::NewIDUser("77", true);
    ControleInfos::AddLivroUser("123", "A");
    ControleInfos::AddLivroUser("45", "B");
    struct Case {
        const char* id;
        bool usuario, existente;
    };
    // VerificaLivroUsuario wants the whole id, while VerificaLivroExistente is also content with a
    // part of an owned one. So "12" is found inside "123" and the empty id inside any id, but
    // "1234" is longer than every owned id and "99" occurs in none. The two must not be swapped
    // where access is decided.
    const Case cases[] = {
        { "123", true, true },
        { "45", true, true },
        { "12", false, true },
        { "1234", false, false },
        { "", false, true },
        { "99", false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControleInfos::VerificaLivroUsuario(c.id), c.usuario) << c.id;
        EXPECT_EQ(ControleInfos::VerificaLivroExistente(c.id), c.existente) << c.id;
    }
}
