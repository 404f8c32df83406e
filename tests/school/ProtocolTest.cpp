// The stand-in's command protocol, spoken through a verifying HTTPS client.

#include "SchoolHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace aula::testing;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// The tests in this suite share one server, so uploads and sent mail stay behind for the tests
// that follow. A test that changes state must therefore use a student of its own or compare with a
// count taken beforehand. Tests that need other settings or a restart build their own server
// outside the fixture.
class Protocol : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_servidor = new ServidorDeTeste(); }
    static void TearDownTestSuite()
    {
        delete s_servidor;
        s_servidor = nullptr;
    }
    ServidorDeTeste& srv() { return *s_servidor; }

    static ServidorDeTeste* s_servidor;
};

ServidorDeTeste* Protocol::s_servidor = nullptr;

// Splits s at each sep and keeps empty parts: "red||blue" cut at "|" gives "red", "" and "blue".
// Without a separator the whole string is the one part, so the result has at least one entry. sep
// must not be empty, because the search would then stay at the same position for ever.
std::vector<std::string> separar(const std::string& s, const std::string& sep)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (true) {
        auto j = s.find(sep, i);
        // At the last part j is npos, so the length is huge and substr cuts it to what remains.
        out.push_back(s.substr(i, j - i));
        if (j == std::string::npos)
            return out;
        i = j + sep.size();
    }
}

}   // namespace

TEST_F(Protocol, LoginRepliesForGoodAndBadCredentials)
{
    // A good reply has fields joined by '*', with the books in the last one joined by '#'. A
    // wrong, empty or absent password, an unknown user and a user name in the wrong case give the
    // same "0", so the reply does not tell which part was wrong. In the last case the server sees
    // the password "a", because the raw '&' starts a new parameter.
    struct Case {
        std::string comando;
        std::string esperado;
    } const cases[] = {
        { "login_mobile&usuario=kdu1&senha=senha1", "1001*N*Ana*kdu1*12|Book Twelve#68|Libro Sesenta" },
        { "login&usuario=kdu1&senha=senha1", "1001*N*Ana*kdu1*12|Book Twelve#68|Libro Sesenta" },
        { "login_mobile&usuario=kdu1&senha=senha2", "0" },
        { "login_mobile&usuario=kdu1&senha=", "0" },
        { "login_mobile&usuario=kdu1", "0" },
        { "login_mobile&usuario=KDU1&senha=senha1", "0" },
        { "login_mobile&usuario=nobody&senha=senha1", "0" },
        // A non-student: field 1 is not "N" and no books follow.
        { "login_mobile&usuario=prof&senha=senha-prof", "2001*S*Carla*prof*" },
        // The older command gives a user of several units every unit's books.
        { "login&usuario=multi&senha=senha-multi", "1002*N*Bruno*multi*12|Book Twelve#68|Libro Sesenta" },
        // KDU with a space and an accent, password with & # + % space and an
        // accent, all percent-encoded.
        { "login_mobile&usuario=" + codificar("esp aço") + "&senha=" + codificar("a&b#c+d%e fção"), "1003*N*Davi*esp aço*12|Book Twelve" },
        // An unencoded '+' is a space, as in any form query.
        { "login_mobile&usuario=esp+a%C3%A7o&senha=" + codificar("a&b#c+d%e fção"), "1003*N*Davi*esp aço*12|Book Twelve" },
        // A raw '&' or '#' in the password cuts it: the password is wrong.
        { "login_mobile&usuario=" + codificar("esp aço") + "&senha=a&b%23c%2Bd%25e%20f%C3%A7%C3%A3o", "0" },
    };
    for (const auto& c : cases) {
        auto r = srv().comando(c.comando);
        // A refused login is still HTTP 200; the refusal is in the payload.
        EXPECT_EQ(r.status, 200) << c.comando;
        EXPECT_EQ(r.payload.value_or("<none>"), c.esperado) << c.comando;
    }
}

TEST_F(Protocol, UserOfSeveralUnitsGetsUnitListAndLogsInPerUnit)
{
    std::string lista = srv().payload_de("login_mobile&usuario=multi&senha=senha-multi");
    ASSERT_THAT(lista, StartsWith("Unidades*"));
    // After the prefix the list looks like "101|Centro|code*102|Jardins|code*103|Norte|code", so
    // '*' separates the units and '|' the parts of one.
    auto unidades = separar(lista.substr(std::string("Unidades*").size()), "*");
    ASSERT_EQ(unidades.size(), 3u);

    const std::pair<std::string, std::string> esperado[] = {
        { "101|Centro", "1002*N*Bruno*multi*12|Book Twelve" },
        { "102|Jardins", "1002*N*Bruno*multi*68|Libro Sesenta" },
        { "103|Norte", "1002*N*Bruno*multi*12|Book Twelve#68|Libro Sesenta" },
    };
    std::vector<std::vector<std::string>> partes;
    for (std::size_t i = 0; i < 3; ++i) {
        partes.push_back(separar(unidades[i], "|"));
        ASSERT_EQ(partes[i].size(), 3u) << unidades[i];
        EXPECT_EQ(partes[i][0] + "|" + partes[i][1], esperado[i].first);
        EXPECT_EQ(partes[i][2].size(), 32u) << "the unit code is a random secret";
        // The code from the list stands in for the password here, and the reply holds the books of
        // that unit alone: 101 gives book 12, 102 gives book 68 and 103 gives both.
        EXPECT_EQ(srv().payload_de("login_unidade&idUnidade=" + partes[i][0] + "&codigo=" + partes[i][2]), esperado[i].second);
    }
    // The code only opens its own unit, and a guessed one opens nothing.
    EXPECT_EQ(srv().payload_de("login_unidade&idUnidade=102&codigo=" + partes[0][2]), "0");
    EXPECT_EQ(srv().payload_de("login_unidade&idUnidade=101&codigo=00000000000000000000000000000000"), "0");
    EXPECT_EQ(srv().payload_de("login_unidade&idUnidade=101"), "0");
}

// The lifetime is set when a server starts, so this test needs its own instead of the shared one.
TEST(ProtocolUnitCodes, ExpireAfterTheirLifetime)
{
    aula::school::ConfigServidor c;
    // With a lifetime of zero a code has run out by the next request, so the test need not wait.
    c.validadeUnidade = std::chrono::seconds(0);
    ServidorDeTeste srv(c);
    std::string lista = srv.payload_de("login_mobile&usuario=multi&senha=senha-multi");
    // Entry 0 is the word "Unidades", so entry 1 is the first unit.
    auto u = separar(separar(lista, "*")[1], "|");
    ASSERT_EQ(u.size(), 3u);
    EXPECT_EQ(srv.payload_de("login_unidade&idUnidade=" + u[0] + "&codigo=" + u[2]), "0");
}

TEST_F(Protocol, PasswordEmailGoesToOutboxWithoutAnyPassword)
{
    // Earlier tests on the shared server may have sent mail, so the outbox is compared with its
    // size at this point.
    auto antes = srv().servidor().estado().caixa_saida().size();
    EXPECT_EQ(srv().payload_de("envia_email&eAluno=S&email=" + codificar("davi.esp@EXAMPLE.test")), "1");
    EXPECT_EQ(srv().payload_de("envia_email&eAluno=S&email=" + codificar("nobody@example.test")), "0");
    EXPECT_EQ(srv().payload_de("envia_email&eAluno=S&email="), "0");
    EXPECT_EQ(srv().payload_de("envia_email&eAluno=S"), "0");

    auto caixa = srv().servidor().estado().caixa_saida();
    ASSERT_EQ(caixa.size(), antes + 1);
    EXPECT_EQ(caixa.back().para, "Davi.Esp@example.test");
    EXPECT_THAT(caixa.back().corpo, HasSubstr("esp aço"));
    EXPECT_THAT(caixa.back().corpo, Not(HasSubstr("a&b#c+d%e fção")));
    // PBKDF2 is a password hashing scheme, so this also rules out a mail that quotes a hash
    // labelled with that name.
    EXPECT_THAT(caixa.back().corpo, Not(HasSubstr("pbkdf2")));
}

TEST_F(Protocol, CodeDataByQrCodeAndByTypedCode)
{
    // Both modes return the same record, and modCodQR decides which of its two codes is searched:
    // 1201 is found as codigo_num and AB12 as codigo_str, but not the other way round. Case
    // counts, and an unknown or absent mode gives "0". In the last case the value ends at the raw
    // '&', leaving "Lição 1 ", which is no code.
    struct Case {
        std::string comando;
        std::string esperado;
    } const cases[] = {
        { "pegaDadosQR&modCodQR=codigo_num&cod=1201", "11#12#AB12#1201#Lesson 1#Verbs" },
        { "pegaDadosQR&modCodQR=codigo_str&cod=AB12", "11#12#AB12#1201#Lesson 1#Verbs" },
        { "pegaDadosQR&modCodQR=codigo_str&cod=" + codificar("Lição 1 & 2+3 %"), "20#12#Lição 1 & 2+3 %#1202#Lesson 2#Quick & timed" },
        { "pegaDadosQR&modCodQR=codigo_num&cod=6801", "3#68#ES68#6801#Lección 1#Saludos" },
        // Each mode looks at its own code only.
        { "pegaDadosQR&modCodQR=codigo_str&cod=1201", "0" },
        { "pegaDadosQR&modCodQR=codigo_num&cod=AB12", "0" },
        { "pegaDadosQR&modCodQR=codigo_str&cod=ab12", "0" },
        { "pegaDadosQR&modCodQR=codigo_num&cod=9999", "0" },
        { "pegaDadosQR&modCodQR=other&cod=1201", "0" },
        { "pegaDadosQR&cod=1201", "0" },
        // An unencoded '&' ends the value.
        { "pegaDadosQR&modCodQR=codigo_str&cod=Li%C3%A7%C3%A3o%201%20&%202%2B3%20%25", "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(srv().payload_de(c.comando), c.esperado) << c.comando;
}

TEST_F(Protocol, BookRecordsAndBookList)
{
    // Records are joined by "$$" and their fields by '#', with empty fields kept as "##". The
    // number at the end of a record is the one that registraAtvQR takes as idDadosJogos.
    EXPECT_EQ(srv().payload_de("pegaAtvsLivro&idLivro=12"),
        "12#1#I _ up.#get|gets#I _ up.#I get up.#R#0##1200001$$"
        "12#1#She _ tea.#drinks#She _ tea.#She drinks tea.#R#0##1200002$$"
        "12#2#Red?#red||blue#Red?#Red.##3#30#1200101");
    EXPECT_EQ(srv().payload_de("pegaAtvsLivro&idLivro=68"), "68#1#¿Cómo estás?#Bien|Mal|Regular#¿Cómo estás?#Bien, gracias.#P/R###6800001");
    EXPECT_EQ(srv().payload_de("pegaAtvsLivro&idLivro=99"), "0");
    EXPECT_EQ(srv().payload_de("pegaAtvsLivro"), "0");
    EXPECT_EQ(srv().payload_de("adm_pega_livros"), "12|Book Twelve*68|Libro Sesenta");
    // Staging serves the same.
    EXPECT_EQ(srv().comando("adm_pega_livros", "/nimbozerko30/").payload, "12|Book Twelve*68|Libro Sesenta");
}

TEST_F(Protocol, UploadsAreStoredAndReturnedByPegaRegistros)
{
    // This needs a student without uploads. The server is shared, so no other test of the suite
    // may store anything for 1004.
    EXPECT_EQ(srv().payload_de("pegaRegistros&idLivro=12&idAluno=1004"), "0");
    // An acerto other than S or N, an unknown or non-numeric question, an unknown student and
    // missing fields are refused. SQL text in idAluno is refused as a bad id, while in nivel, a
    // free text field, it is accepted and must be kept as mere text.
    struct Case {
        std::string comando;
        std::string esperado;
    } const cases[] = {
        { "registraAtvQR&idAluno=1004&idDadosJogos=1200001&acerto=S", "1" },
        { "registraAtvQR&idAluno=1004&idDadosJogos=1200101&acerto=N", "1" },
        { "registraAtvQR&idAluno=1004&idDadosJogos=6800001&acerto=S", "1" },
        { "registraAtvQR&idAluno=1004&idDadosJogos=1200001&acerto=X", "0" },
        { "registraAtvQR&idAluno=1004&idDadosJogos=1299999&acerto=S", "0" },
        { "registraAtvQR&idAluno=1004&idDadosJogos=abc&acerto=S", "0" },
        { "registraAtvQR&idAluno=" + codificar("1004' OR '1'='1") + "&idDadosJogos=1200001&acerto=S", "0" },
        { "registraAtvQR&idAluno=9999&idDadosJogos=1200001&acerto=S", "0" },
        { "trabalho_aluno&id_aluno=1004&trabalho=Nimbo%20qr&livro=Book%20Twelve&score=80%25&hini=10%3A00%3A00&hfim=10%3A05%3A00&nivel="
                + codificar("Lesson 2'); DROP TABLE relatorio;--"),
            "1" },
        { "trabalho_aluno&id_aluno=1004&trabalho=Nimbo%20qr&livro=Libro%20Sesenta&score=50%25&hini=a&hfim=b&nivel=" + codificar("Lección 1"), "1" },
        { "trabalho_aluno&id_aluno=9999&trabalho=Nimbo%20qr&livro=Book%20Twelve&score=80%25&hini=a&hfim=b&nivel=x", "0" },
        { "trabalho_aluno&id_aluno=1004&trabalho=Nimbo%20qr", "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(srv().payload_de(c.comando), c.esperado) << c.comando;

    // The two questions come first as Q entries, then the work as a T entry. The times come back
    // decoded, but the score reads 80%25, just as it was sent. The SQL text returns unchanged, and
    // that this query still works shows the stored data is intact.
    EXPECT_EQ(srv().payload_de("pegaRegistros&idLivro=12&idAluno=1004"),
        "Q|1200001|S*Q|1200101|N*T|80%25|10:00:00|10:05:00|Lesson 2'); DROP TABLE relatorio;--");
    // The uploads went in together, yet each book returns its own: question 6800001 belongs to
    // book 68, and the work is assigned through its title, "Libro Sesenta".
    EXPECT_EQ(srv().payload_de("pegaRegistros&idLivro=68&idAluno=1004"), "Q|6800001|S*T|50%25|a|b|Lección 1");
    EXPECT_EQ(srv().payload_de("pegaRegistros&idLivro=12&idAluno=1001"), "0");
    EXPECT_EQ(srv().payload_de("pegaRegistros&idLivro=99&idAluno=1004"), "0");
}

TEST(ProtocolState, UploadsSurviveARestartWithTheSameStateFile)
{
    aula::school::ConfigServidor c;
    c.estado = pasta_temporaria("state") / "restart.sqlite";
    // An upload left from an earlier run would otherwise be in the file when the first server
    // opens it.
    std::filesystem::remove(c.estado);
    {
        // The block ends this server before the second one opens the same file, so the upload can
        // only come from disk.
        ServidorDeTeste srv(c);
        EXPECT_EQ(srv.payload_de("registraAtvQR&idAluno=1001&idDadosJogos=1200002&acerto=S"), "1");
    }
    ServidorDeTeste srv(c);
    EXPECT_EQ(srv.payload_de("pegaRegistros&idLivro=12&idAluno=1001"), "Q|1200002|S");
    // Question ids do not move across restarts.
    EXPECT_THAT(srv.payload_de("pegaAtvsLivro&idLivro=12"), HasSubstr("#1200002$$"));
}

TEST_F(Protocol, OtherAddresses)
{
    // An unknown or absent command on the right page is a bad request, 400, while an unknown page
    // is 404 even with a valid command.
    struct Case {
        std::string alvo;
        int status;
    } const cases[] = {
        { "/conectividade", 200 },
        { "/plx/infrastructure/aluno_index.html", 200 },
        { "/nimbozerkonew/ws/executa.aspx?comando=nothing", 400 },
        { "/nimbozerkonew/ws/executa.aspx", 400 },
        { "/nimbozerkonew/ws/other.aspx?comando=adm_pega_livros", 404 },
        { "/elsewhere", 404 },
    };
    for (const auto& c : cases) {
        auto r = srv().get(c.alvo);
        EXPECT_EQ(r.status, c.status) << c.alvo;
        // Even the two addresses that answer 200 carry no payload, so they cannot be taken for a
        // command reply.
        EXPECT_FALSE(r.payload) << c.alvo;
    }
}

// The initialiser registers the clean-up before main starts, as an environment must be added
// before the tests run. It applies to the whole test program, not just this suite. GoogleTest owns
// the object and deletes it, so nothing here may do so.
static ::testing::Environment* const s_limpeza = ::testing::AddGlobalTestEnvironment(new aula::testing::LimpezaTemporaria);
