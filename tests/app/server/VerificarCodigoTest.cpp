// Book code verification against a scripted transport: the two modes on the
// wire, the refusals, the book families, the score skeleton and every reply
// the server should never send.
#include "tests/app/AppHarness.h"

#include "engine/Components.h"
#include "engine/Screens.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using app::ControleInfos;
using app::ControleLesson;
using app::InfoLessonScoreRodada;
using namespace apptest;
namespace fs = std::filesystem;

namespace {

// A record of the form the server sends: book, lesson number, question,
// answers, redo title, complete answer, audio flag, pictures, timer, id.
std::string registro(const std::string& livro, const std::string& n, int id, const std::string& pergunta = "Q")
{
    // The result has ten fields joined by "#", so registro("12", "4", 1) gives "12#4#Q#a|b|c#Q#a
    // b#R#0#0#1". The lesson number is field 1 and the id field 9, counting from 0; the malformed
    // records further down break one of these two or drop the last field.
    return livro + "#" + n + "#" + pergunta + "#a|b|c#" + pergunta + "#a b#R#0#0#" + std::to_string(id);
}

// The separator goes in only when s already holds text, so the result has "$$" between records and
// none at either end. A test that wants stray separators has to add them itself.
std::string junta(const std::vector<std::string>& registros)
{
    std::string s;
    for (const auto& r : registros)
        s += (s.empty() ? "" : "$$") + r;
    return s;
}

// Entries are "id|name" joined by "*". Book 77 is on this list but not among the student's books
// set in SetUp, which lets a test tell "not in the list" from "not owned".
const std::string k_livros = "12|English Time 12*53|Teen Talk 53*57|Kids Club 57*68|Vamos Juntos 68*77|English Time 77";

// A flat copy of one saved lesson, easy to write as a literal in a table. questoes[i] and ids[i]
// describe the same question.
struct Licao {
    std::string nome;
    std::vector<std::string> questoes;
    std::vector<int> ids;
};

// Flattens the saved score of one book, keeping the stored order and leaving repeated lesson names
// as separate entries. A book that is not in the save gives an empty list, so callers check the
// size before they index.
std::vector<Licao> licoes(const ControleLesson::Save& s, const std::string& livro)
{
    std::vector<Licao> out;
    for (const auto& l : s.ListaLivros) {
        if (l.Livro != livro)
            continue;
        for (const auto& r : l.ListaRodada) {
            Licao x { r.StrLesson, {}, {} };
            for (const auto& q : r.ListaQuestion) {
                x.questoes.push_back(q.StrRodada);
                x.ids.push_back(q.IdRodada);
                // This holds only for a skeleton without answers. Calling licoes on a save in
                // which SalvarStatusQuestao has stored a result would fail here.
                EXPECT_EQ(q.StatusRodada, 0);
            }
            out.push_back(std::move(x));
        }
    }
    return out;
}

}   // namespace

// Each test starts on the screen "Tela", with a student who owns four books and with the book list
// already scripted. A test then scripts the code data and the records, runs verifica, and looks at
// the popup, the active screen, the static lesson state and the stored preferences.
class VerificarCodigo : public AppTest {
protected:
    fs::path dir;

    void SetUp() override
    {
        AppTest::SetUp();
        auto tela = [](const std::string& nome) {
            // The name is pasted into the JSON without escaping, so it must hold no quotes or
            // backslashes. The screens are bare on purpose of the checks: what matters is which
            // one is active and what gets attached to it.
            return R"({"name":")" + nome + R"(","rect":{"anchor":"stretch"},"components":[{"type":"ScreenScaler"}]})";
        };
        // "Lesson" has to exist beside "Tela" because a successful verification opens it by that
        // name.
        dir = MontaDesigns("aula-codigo", { { "Tela", tela("Tela") }, { "Lesson", tela("Lesson") } });
        ASSERT_TRUE(engine->screens().open("Tela"));
        quadro();

        // The demo student with books 12, 53, 57 and 68.
        ControleInfos::StrSave = { "1001", true, { { "12", "English Time 12" }, { "53", "Teen Talk 53" }, { "57", "Kids Club 57" }, { "68", "Vamos Juntos 68" } } };
        // The tests count on 77 being absent here for the denied book, and on 12, 53, 57 and 68
        // being present for the lessons that open.
        ControleInfos::SaveData();
        // A default for the tests that do not care about the list. Those that do script the same
        // command again, and the later reply takes its place.
        http.responde("comando=adm_pega_livros", pagina(k_livros));
    }
    void TearDown() override
    {
        AppTest::TearDown();
        fs::remove_all(dir);
    }

    void dadosQR(const std::string& payload) { http.responde("comando=pegaDadosQR", pagina(payload)); }
    // The book number is part of the scripted address, so a request for another book is not
    // answered with these records.
    void registros(const std::string& livro, const std::string& payload)
    {
        http.responde("comando=pegaAtvsLivro&idLivro=" + livro, pagina(payload));
    }

    // Looked up afresh at each call, since opening a screen changes the root. The result can be
    // null, which popup() allows for.
    engine::Node* tela() { return engine->screens().root_of(engine->screens().active()); }
    engine::Node* popup() { return tela() ? tela()->find_child("CanvasMsgErro") : nullptr; }
    std::string textoPopup()
    {
        // An empty string stands for "no popup", which lets tests print this text as the reason
        // when the lesson did not open.
        engine::Node* p = popup();
        return p ? p->find_child("TxtErro")->get<engine::Text>()->text() : std::string();
    }
    size_t overlays() const
    {
        // Counts the overlays instead of looking for one, so a second overlay stacked on the first
        // would show as 2 where a test expects 1, and one left behind as 1 where it expects 0.
        size_t k = 0;
        if (engine::Node* t = engine->screens().root_of(engine->screens().active()))
            for (auto& c : t->children())
                k += c->name() == "CanvasLoading";
        return k;
    }

    // Runs the verification until it has ended: a popup, or the lesson screen.
    void verifica(const std::string& codigo, bool leitorQR = false)
    {
        inicia(ControleInfos::VerificarCodigo(codigo, leitorQR));
        // The wait ends at once if a popup or the lesson screen is already there. A test that
        // verifies twice must therefore reopen "Tela" in between, or it would read the outcome of
        // the previous run. The result of the wait is not checked here; a run that does not end
        // shows up in the caller's own expectations.
        ate([&] { return popup() != nullptr || engine->screens().active() == "Lesson"; }, 200);
        quadro();
    }
};

TEST_F(VerificarCodigo, ScannedAndTypedCodesGoOutInTheirModesEncoded)
{
    // The "unknown code" reply ends each run after its first request, so http.urls holds just the
    // address under test.
    dadosQR("0");
    struct Caso {
        bool leitorQR;
        std::string codigo;
        // The third case shows why the code must be encoded: in "a&b=c #%" a raw "&" would start a
        // new parameter and a raw "#" would cut the address short. The characters & = space # %
        // become %26 %3D %20 %23 %25. The empty code is still sent, as "cod=" with nothing after
        // it.
        std::string consulta;
    } casos[] = {
        { true, "12001", "comando=pegaDadosQR&modCodQR=codigo_num&cod=12001" },
        { false, "EN12A1", "comando=pegaDadosQR&modCodQR=codigo_str&cod=EN12A1" },
        { false, "a&b=c #%", "comando=pegaDadosQR&modCodQR=codigo_str&cod=a%26b%3Dc%20%23%25" },
        { false, "", "comando=pegaDadosQR&modCodQR=codigo_str&cod=" },
    };
    for (const auto& c : casos) {
        http.urls.clear();
        inicia(ControleInfos::VerificarCodigo(c.codigo, c.leitorQR));
        quadro(3);
        ASSERT_EQ(http.urls.size(), 1u) << c.codigo;
        // UrlComando() already brings the "comando=" part, so its eight characters are cut from
        // the expected query before the two are joined.
        EXPECT_EQ(http.urls[0], ControleInfos::UrlComando() + c.consulta.substr(std::string("comando=").size()))
            << c.codigo;
    }
}

TEST_F(VerificarCodigo, AnUnknownCodeShowsItsPopupAndAsksNothingMore)
{
    // A label holding "0", and a page that is only "0".
    for (const std::string& resposta : { pagina("0"), std::string("0") }) {
        // Cleared in each round so that the count below covers this reply alone; a count of 1
        // means neither the records nor the book list was requested.
        http.urls.clear();
        http.responde("comando=pegaDadosQR", resposta);
        verifica("XYZ");
        EXPECT_EQ(textoPopup(), ControleInfos::MsgQRCodeInvalido);
        EXPECT_EQ(overlays(), 0u);
        EXPECT_EQ(http.urls.size(), 1u);
        EXPECT_EQ(engine->screens().active(), "Tela");
        // Leaves the popup of this round behind, otherwise the next verifica would stop on it
        // before its own reply is read.
        engine->screens().open("Tela");
        quadro();
    }
    EXPECT_TRUE(log.tem("ERROR RETORNO"));
}

TEST_F(VerificarCodigo, ADeniedBookKeepsTheCodesTitleButLoadsNothing)
{
    // A value set beforehand, to show at the end that the refusal did not replace it with 77.
    ControleLesson::IdLivro = "12";
    // The fields are game type, book, code as text, code as number, lesson label and title. Book
    // 77 is in the server's book list, so the refusal comes from the student's own books.
    dadosQR("2#77#EN77A2#77002#Lesson 2#Be and have");
    verifica("EN77A2");
    EXPECT_EQ(textoPopup(), ControleInfos::MsgNaoTemLivro);
    EXPECT_EQ(overlays(), 0u);
    EXPECT_TRUE(log.tem("False"));
    // Fields 0, 4 and 5 of the code data are taken over before ownership is decided, with type 2
    // giving "TipoJogo_2". IdLivro belongs to the later part of the load and keeps its old value.
    EXPECT_EQ(ControleLesson::NomeJogo, "TipoJogo_2");
    EXPECT_EQ(ControleLesson::StrLesson, "Lesson 2");
    EXPECT_EQ(ControleLesson::TituloAtividade, "Be and have");
    EXPECT_EQ(ControleLesson::IdLivro, "12");
    EXPECT_EQ(http.pedidos("pegaAtvsLivro"), 0u);
    EXPECT_FALSE(prefs.get("SaveScore_77"));
}

TEST_F(VerificarCodigo, EachBookFamilySelectsAndNamesItsLessons)
{
    struct Caso {
        std::string livro, legenda;
        std::vector<std::string> registros;
        std::vector<int> escolhidos;   // ids of the records kept for the lesson
        // The skeleton groups neighbouring records, while the choice for the lesson takes matching
        // records wherever they stand. In the last case the numbers 1, 1, 2, 1 give three skeleton
        // entries, "Lesson 1", "Lesson 2" and "Lesson 1" again with its questions counted from 0,
        // but the lesson itself gets ids 30, 31 and 33.
        std::vector<Licao> esqueleto;
        bool espanhol;
    };
    // Naming depends on the book. In 53, numbers 11 and 12 are "Checkpoint 1" and "Checkpoint 2",
    // yet the label "Lesson 11" also finds number 11. In 57, two numbers share a lesson: 1 is
    // "1-1", 3 is "2-1" and 20 is "10-2". Book 68 uses Spanish words for lessons and questions.
    const Caso casos[] = {
        { "53", "Checkpoint 1",
            { registro("53", "11", 1), registro("53", "1", 2), registro("53", "11", 3), registro("53", "12", 4) },
            { 1, 3 },
            { { "Checkpoint 1", { "Question 0" }, { 1 } }, { "Lesson 1", { "Question 0" }, { 2 } },
                { "Checkpoint 1", { "Question 0" }, { 3 } }, { "Checkpoint 2", { "Question 0" }, { 4 } } },
            false },
        { "53", "Lesson 11", { registro("53", "11", 1), registro("53", "2", 2) }, { 1 },
            { { "Checkpoint 1", { "Question 0" }, { 1 } }, { "Lesson 2", { "Question 0" }, { 2 } } }, false },
        { "57", "Lesson 2-1",
            { registro("57", "1", 10), registro("57", "3", 11), registro("57", "3", 12), registro("57", "20", 13) },
            { 11, 12 },
            { { "Lesson 1-1", { "Question 0" }, { 10 } }, { "Lesson 2-1", { "Question 0", "Question 1" }, { 11, 12 } },
                { "Lesson 10-2", { "Question 0" }, { 13 } } },
            false },
        { "68", "Lección 2", { registro("68", "2", 20), registro("68", "2", 21), registro("68", "3", 22) }, { 20, 21 },
            { { "Lección 2", { "Cuestión 0", "Cuestión 1" }, { 20, 21 } }, { "Lección 3", { "Cuestión 0" }, { 22 } } },
            true },
        { "12", "Lesson 1",
            { registro("12", "1", 30), registro("12", "1", 31), registro("12", "2", 32), registro("12", "1", 33) },
            { 30, 31, 33 },
            { { "Lesson 1", { "Question 0", "Question 1" }, { 30, 31 } }, { "Lesson 2", { "Question 0" }, { 32 } },
                { "Lesson 1", { "Question 0" }, { 33 } } },
            false },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.livro + " " + c.legenda);
        // A stored skeleton is kept as it is on a later opening. Book 53 appears in two cases, so
        // without this the second would be compared with the skeleton of the first.
        prefs.valores.erase("SaveScore_" + c.livro);
        // Starts from the opposite value, so the check further down passes only if the run itself
        // set the flag.
        ControleLesson::Espanhol = !c.espanhol;
        dadosQR("7#" + c.livro + "#X#1#" + c.legenda + "#Titulo " + c.livro);
        // The extra "$$" at both ends and the piece holding just a line break must be skipped as
        // blanks. If they were taken for malformed records, the load could not give the clean
        // lists expected here.
        registros(c.livro, "$$" + junta(c.registros) + "$$\n$$");
        verifica("X");
        ASSERT_EQ(engine->screens().active(), "Lesson") << textoPopup();

        // The expected texts are picked from the case's own records by id and stay in server
        // order. The "#" before the id makes the match exact: "#3" does not match a record ending
        // in "#13".
        std::vector<std::string> esperados;
        for (const auto& r : c.registros)
            for (int id : c.escolhidos)
                if (r.ends_with("#" + std::to_string(id)))
                    esperados.push_back(r);
        EXPECT_EQ(ControleLesson::ListaConteudoAtividade, esperados);
        EXPECT_EQ(ControleLesson::Espanhol, c.espanhol);
        EXPECT_EQ(ControleLesson::IdLivro, c.livro);
        EXPECT_EQ(ControleLesson::NomeJogo, "TipoJogo_7");
        EXPECT_EQ(ControleLesson::TituloAtividade, "Titulo " + c.livro);

        // Reads the skeleton back from the stored text and not from memory, so writing and parsing
        // are covered as well.
        auto stored = ControleLesson::LeSave(prefs.gravados.at("SaveScore_" + c.livro));
        ASSERT_TRUE(stored);
        auto feitas = licoes(*stored, c.livro);
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(feitas.size(), c.esqueleto.size());
        for (size_t i = 0; i < feitas.size(); ++i) {
            EXPECT_EQ(feitas[i].nome, c.esqueleto[i].nome) << i;
            EXPECT_EQ(feitas[i].questoes, c.esqueleto[i].questoes) << i;
            EXPECT_EQ(feitas[i].ids, c.esqueleto[i].ids) << i;
        }
        engine->screens().open("Tela");
        quadro();
    }
    // Book 12 is the last case, so its name from the book list is the one still in place.
    EXPECT_EQ(ControleLesson::StrLivro, "English Time 12");
    EXPECT_TRUE(log.contem("RESP LESSON INTEIRA: $$12#1#"));
}

TEST_F(VerificarCodigo, TheLessonScreenOpensRightAfterTheBookNameUnderTheOverlay)
{
    dadosQR("4#12#EN12A4#12004#Lesson 4#Dictation");
    registros("12", junta({ registro("12", "4", 1), registro("12", "4", 2) }));
    inicia(ControleInfos::VerificarCodigo("EN12A4", false));
    // The book list is the last reply awaited: up to it the overlay covers the menu.
    ASSERT_TRUE(ate([&] { return http.pedidos("adm_pega_livros") == 1 && http.pending() > 0; }));
    // At this point the request for the book list is out and its reply is still due, so the menu
    // must be the active screen with exactly one overlay on it.
    EXPECT_EQ(engine->screens().active(), "Tela");
    EXPECT_EQ(overlays(), 1u);
    // A single frame has to take in the book list, set the name and open the lesson. A timed pause
    // anywhere in between would fail the checks that follow.
    quadro();
    EXPECT_EQ(ControleLesson::StrLivro, "English Time 12");
    EXPECT_EQ(engine->screens().active(), "Lesson") << "no fixed wait before the lesson";
    EXPECT_TRUE(log.tem("Abrindo Lesson: TipoJogo_4 | Lesson 4 | English Time 12 | 2 atividades"));
}

TEST_F(VerificarCodigo, ASecondOpeningLeavesTheSkeletonAndItsAnswers)
{
    dadosQR("1#12#EN12A1#12001#Lesson 1#Daily routines");
    registros("12", junta({ registro("12", "1", 1), registro("12", "2", 2) }));
    verifica("EN12A1");
    ASSERT_EQ(engine->screens().active(), "Lesson");
    // Gives question 0 of the open lesson the status 2, so the stored text now differs from a
    // fresh skeleton and a rebuild would be noticed.
    ControleLesson::SalvarStatusQuestao(0, 2);
    // A copy, taken after the answer was stored; the second opening is compared with it character
    // by character.
    std::string gravado = prefs.gravados.at("SaveScore_12");

    // The server now sends more records; the stored skeleton stays as it was.
    dadosQR("1#12#EN12A2#12002#Lesson 2#My family");
    registros("12", junta({ registro("12", "1", 1), registro("12", "2", 2), registro("12", "2", 3) }));
    engine->screens().open("Tela");
    quadro();
    verifica("EN12A2");
    ASSERT_EQ(engine->screens().active(), "Lesson");
    EXPECT_EQ(prefs.gravados.at("SaveScore_12"), gravado);
    // The lesson content does follow the new reply: ids 2 and 3 both belong to "Lesson 2",
    // although the stored skeleton knows just id 2.
    EXPECT_EQ(ControleLesson::ListaConteudoAtividade.size(), 2u);
    EXPECT_NE(gravado.find(R"("StatusRodada":2)"), std::string::npos);
}

TEST_F(VerificarCodigo, EveryMalformedReplyEndsInTheServerPopupWithNothingWritten)
{
    // Well formed and for a book the student owns, so a case that uses it gets past the code data
    // and fails at a later reply.
    const std::string bom = "1#57#EN57A1#57001#Lesson 1-1#Listen";
    struct Caso {
        const char* nome;
        std::string dados;        // page of pegaDadosQR
        // An empty string here selects a network failure, whereas pagina("") is a real page whose
        // label is empty. The first two cases also leave it empty, but their code data is already
        // unusable.
        std::string atividades;   // page of pegaAtvsLivro ("" = network failure)
        std::string livros;       // page of adm_pega_livros
    };
    // In the nine-field and "x9" cases the bad record has number 1, the lesson being opened, so a
    // good record beside it does not save the load. The number " 1" shows that a leading blank is
    // enough to make it no number.
    const Caso casos[] = {
        { "code data without label", "<html>erro</html>", "", pagina(k_livros) },
        { "code data with five fields", pagina("1#57#EN57A1#57001#Lesson 1-1"), "", pagina(k_livros) },
        { "records without label", pagina(bom), "<html>503</html>", pagina(k_livros) },
        { "records request failed", pagina(bom), "", pagina(k_livros) },
        { "no records at all", pagina(bom), pagina(""), pagina(k_livros) },
        { "unknown book: 0", pagina(bom), pagina("0"), pagina(k_livros) },
        { "a record of nine fields", pagina(bom), pagina(registro("57", "1", 1) + "$$57#1#Q#a#Q#a#R#0#0"), pagina(k_livros) },
        { "field 9 not a number", pagina(bom), pagina(registro("57", "1", 1) + "$$57#1#Q#a#Q#a#R#0#0#x9"), pagina(k_livros) },
        { "lesson number not a number", pagina(bom), pagina("57# 1#Q#a#Q#a#R#0#0#9"), pagina(k_livros) },
        { "book list without label", pagina(bom), pagina(registro("57", "1", 1)), "<html></html>" },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        prefs.valores.erase("SaveScore_57");
        prefs.gravados.erase("SaveScore_57");
        // A marker that must survive: the list may be replaced only once the whole load has
        // succeeded.
        ControleLesson::ListaConteudoAtividade = { "anterior" };
        http.responde("comando=pegaDadosQR", c.dados);
        if (c.atividades.empty())
            http.falha_rede("comando=pegaAtvsLivro");
        else
            http.responde("comando=pegaAtvsLivro", c.atividades);
        http.responde("comando=adm_pega_livros", c.livros);
        verifica("EN57A1");
        EXPECT_EQ(textoPopup(), ControleInfos::MsgErroServidor);
        EXPECT_EQ(overlays(), 0u);
        // Keeps running well after the popup, so that a lesson opened late or a skeleton written
        // late would still be caught.
        quadro(120);
        EXPECT_EQ(engine->screens().active(), "Tela");
        EXPECT_FALSE(prefs.get("SaveScore_57").has_value());
        EXPECT_EQ(ControleLesson::ListaConteudoAtividade, std::vector<std::string> { "anterior" });
        // No round sets a book beforehand, so an empty value shows that 57 was not taken over by a
        // load that failed.
        EXPECT_EQ(ControleLesson::IdLivro, "");
        engine->screens().open("Tela");
        quadro();
    }
}

TEST_F(VerificarCodigo, ABookMissingFromTheBookListNamesNoOtherBooksFolder)
{
    // The list is valid but lacks book 12. That is no server error: the lesson opens, and what is
    // tested is which name remains.
    http.responde("comando=adm_pega_livros", pagina("99|Outro"));
    dadosQR("1#12#EN12A1#12001#Lesson 1#Daily routines");
    registros("12", registro("12", "1", 1));

    // First round: the book being opened is the one already loaded, so the name known for it is
    // still right and is kept.
    ControleLesson::IdLivro = "12";
    ControleLesson::StrLivro = "English Time 12";
    verifica("EN12A1");
    ASSERT_EQ(engine->screens().active(), "Lesson");
    EXPECT_EQ(ControleLesson::StrLivro, "English Time 12");

    engine->screens().open("Tela");
    quadro();
    // Second round: the name at hand belongs to book 53. Keeping it would pair book 12 with
    // another book's name, so it must be emptied.
    ControleLesson::IdLivro = "53";
    ControleLesson::StrLivro = "Teen Talk 53";
    verifica("EN12A1");
    ASSERT_EQ(engine->screens().active(), "Lesson");
    EXPECT_EQ(ControleLesson::StrLivro, "");
    EXPECT_TRUE(log.contem("Livro fora da lista de livros: 12"));
}

// A failed load of book 53 must leave book 12 in place: a retry of 53 is
// not "the same book", so 12's name cannot become 53's media folder.
TEST_F(VerificarCodigo, AFailedLoadLeavesThePreviousBookAndItsNameUntouched)
{
    ControleLesson::IdLivro = "12";
    ControleLesson::StrLivro = "English Time 12";
    // This code data serves both failing runs and the retry after them.
    dadosQR("1#53#TT53A1#53001#Lesson 1#Greetings");
    struct Caso {
        const char* nome;
        bool registrosFalham;
        std::string livros;
    } casos[] = {
        { "records request failed", true, pagina(k_livros) },
        { "book list without label", false, "<html></html>" },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The first case fails at the records. The second supplies good ones, so that the book
        // list is the reply that breaks the load.
        if (c.registrosFalham)
            http.falha_rede("comando=pegaAtvsLivro");
        else
            registros("53", registro("53", "1", 1));
        http.responde("comando=adm_pega_livros", c.livros);
        verifica("TT53A1");
        EXPECT_EQ(textoPopup(), ControleInfos::MsgErroServidor);
        EXPECT_EQ(ControleLesson::IdLivro, "12");
        EXPECT_EQ(ControleLesson::StrLivro, "English Time 12");
        EXPECT_FALSE(prefs.get("SaveScore_53"));
        engine->screens().open("Tela");
        quadro();
    }

    // The retry finds 53 missing from the book list: no name, not 12's.
    registros("53", registro("53", "1", 1));
    http.responde("comando=adm_pega_livros", pagina("12|English Time 12"));
    verifica("TT53A1");
    ASSERT_EQ(engine->screens().active(), "Lesson");
    // Now that the load has succeeded the book changes to 53. Had a failed run already set it,
    // this retry would have looked like the same book and kept the name of 12.
    EXPECT_EQ(ControleLesson::IdLivro, "53");
    EXPECT_EQ(ControleLesson::StrLivro, "");
}

// A malformed record fails only the lesson that holds it; the others open
// and their skeleton leaves it out.
TEST_F(VerificarCodigo, AMalformedRecordFailsOnlyItsOwnLesson)
{
    // Still has a readable lesson number, 2, so the fault can be charged to that lesson. The next
    // record likewise names lesson 3 but has an id that is no number.
    const std::string nove = "12#2#Q#a#Q#a#R#0#0";
    const std::string semId = "12#3#Q#a#Q#a#R#0#0#x9";
    // Lesson 1 is whole, lesson 2 has one good and one bad record, and lesson 3 has just a bad
    // one. The last record's number, " 4", cannot be read, so it counts against none of the
    // lessons opened here.
    registros("12", junta({ registro("12", "1", 1), registro("12", "1", 2), registro("12", "2", 3), nove, semId, "12# 4#Q#a#Q#a#R#0#0#9" }));
    dadosQR("1#12#EN12A1#12001#Lesson 1#Daily routines");
    verifica("EN12A1");
    ASSERT_EQ(engine->screens().active(), "Lesson") << textoPopup();
    EXPECT_EQ(ControleLesson::ListaConteudoAtividade, (std::vector<std::string> { registro("12", "1", 1), registro("12", "1", 2) }));
    EXPECT_TRUE(log.tem("Registro malformado de outra lesson, ignorado: " + nove));
    auto feitas = licoes(*ControleLesson::LeSave(prefs.gravados.at("SaveScore_12")), "12");
    // Lesson 2 stays in the skeleton with its good record, id 3, even though opening it fails
    // below; lesson 3 has no good record and gets no entry.
    ASSERT_EQ(feitas.size(), 2u);
    EXPECT_EQ(feitas[0].ids, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(feitas[1].ids, (std::vector<int> { 3 }));

    for (const char* lesson : { "Lesson 2", "Lesson 3" }) {
        SCOPED_TRACE(lesson);
        engine->screens().open("Tela");
        quadro();
        dadosQR(std::string("1#12#EN12A2#12002#") + lesson + "#My family");
        verifica("EN12A2");
        EXPECT_EQ(textoPopup(), ControleInfos::MsgErroServidor);
        // The failed openings leave the content of lesson 1 in place.
        EXPECT_EQ(ControleLesson::ListaConteudoAtividade, (std::vector<std::string> { registro("12", "1", 1), registro("12", "1", 2) }));
    }

    // A sub-lesson book's number past its table belongs to no lesson of it.
    engine->screens().open("Tela");
    quadro();
    dadosQR("1#57#EN57A1#57001#Lesson 1-1#Listen");
    // Number 20 is "Lesson 10-2" in this kind of book, so 21 is the first one past the end. It
    // must not stop "Lesson 1-1" from opening.
    registros("57", junta({ registro("57", "1", 1), registro("57", "21", 2) }));
    verifica("EN57A1");
    ASSERT_EQ(engine->screens().active(), "Lesson") << textoPopup();
    EXPECT_EQ(ControleLesson::ListaConteudoAtividade, std::vector<std::string> { registro("57", "1", 1) });
}

TEST_F(VerificarCodigo, ALessonThatMatchesNoRecordStillOpens)
{
    dadosQR("1#12#EN12A9#12009#Lesson 9#Nothing");
    registros("12", registro("12", "1", 1));
    verifica("EN12A9");
    EXPECT_EQ(engine->screens().active(), "Lesson");
    // An empty choice is a valid outcome as long as the book has records; a reply without records
    // at all ends in the server popup instead.
    EXPECT_TRUE(ControleLesson::ListaConteudoAtividade.empty());
}

TEST_F(VerificarCodigo, RequestsThatDoNotDependOnEachOtherAreInFlightTogether)
{
    http.responde("/conectividade", "ok");
    dadosQR("4#12#EN12A4#12004#Lesson 4#Dictation");
    registros("12", junta({ registro("12", "4", 1), registro("12", "4", 2) }));
    // Holds replies back until libera lets one go by address, so the test decides the order of
    // arrival. It has to be set before the run starts, or the first replies could slip through.
    http.segura = true;
    inicia(ControleInfos::VerificarCodigoOnline("EN12A4", false));
    EXPECT_EQ(http.pending(), 2u) << "the check and the code data go out together";
    EXPECT_EQ(http.pedidos("/conectividade"), 1u);
    EXPECT_EQ(http.pedidos("comando=pegaDadosQR&modCodQR=codigo_str&cod=EN12A4"), 1u);
    // The data may come first: it is read only after the check.
    ASSERT_TRUE(http.libera("pegaDadosQR"));
    // Gives a run that reads the code data too early the frames to show it, in the log or through
    // the overlay.
    quadro(3);
    EXPECT_FALSE(log.contem("EN12A4#12004"));
    EXPECT_EQ(overlays(), 0u);
    ASSERT_TRUE(http.libera("/conectividade"));
    quadro();
    EXPECT_EQ(overlays(), 1u);
    // Both earlier requests are answered by now, so these two are new ones.
    EXPECT_EQ(http.pending(), 2u) << "the records and the book list go out together";
    EXPECT_EQ(http.pedidos("pegaAtvsLivro&idLivro=12"), 1u);
    EXPECT_EQ(http.pedidos("adm_pega_livros"), 1u);
    // The book list answers first; the log keeps the order of the steps.
    ASSERT_TRUE(http.libera("adm_pega_livros"));
    // The book list alone must not open the lesson, because the records are still held back.
    quadro(3);
    EXPECT_EQ(engine->screens().active(), "Tela");
    ASSERT_TRUE(http.libera("pegaAtvsLivro"));
    quadro();
    EXPECT_EQ(engine->screens().active(), "Lesson");
    // Gives the position of the first log line containing the text. A text that is not in the log
    // gives the number of lines, which is past every real position.
    auto linha = [&](const std::string& trecho) {
        auto& l = log.lines();
        return std::find_if(l.begin(), l.end(), [&](const std::string& x) { return x.find(trecho) != std::string::npos; }) - l.begin();
    };
    // The replies arrived in a different order from the steps, so these positions show that the
    // log follows the steps and not the arrivals.
    EXPECT_LT(linha("4#12#EN12A4#12004#Lesson 4#Dictation"), linha("RESP LESSON INTEIRA: "));
    EXPECT_LT(linha("RESP LESSON INTEIRA: "), linha("Abrindo Lesson: TipoJogo_4 | Lesson 4 | English Time 12 | 2 atividades"));
    EXPECT_EQ(ControleLesson::ListaConteudoAtividade.size(), 2u);
}

TEST_F(VerificarCodigo, AnOfflineCheckWithdrawsTheCodeDataAndAsksNothingMore)
{
    // With replies held back, the failure too waits for libera, so the code data request is still
    // open when the check fails.
    http.falha_rede("/conectividade");
    dadosQR("4#12#EN12A4#12004#Lesson 4#Dictation");
    http.segura = true;
    inicia(ControleInfos::VerificarCodigoOnline("EN12A4", true));
    ASSERT_TRUE(http.libera("/conectividade"));
    quadro();
    EXPECT_EQ(textoPopup(), ControleInfos::MsgSemNet);
    EXPECT_EQ(http.pending(), 0u);
    EXPECT_EQ(http.canceladas, 1u) << "the code data is withdrawn";
    // From here a reply that had not really been withdrawn could arrive; the frames below give it
    // the chance, and the log must stay free of it.
    http.segura = false;
    quadro(3);
    EXPECT_EQ(http.pedidos("pegaAtvsLivro"), 0u);
    EXPECT_FALSE(log.contem("EN12A4#12004"));
}
