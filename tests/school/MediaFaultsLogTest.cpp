// Media folder, fault rules, the requests log and start-up refusal.

#include "SchoolHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <mutex>

using namespace aula::testing;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Makes repeatable binary data: the same length and seed give the same string. The unsigned
// arithmetic wraps at 32 bits by definition, and bits 16 to 23 of each state become the byte. Seed
// 1 gives 1103527590, which is 0x41C67EA6, so the first byte is 0xC6.
std::string bytes(std::size_t n, unsigned semente)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        semente = semente * 1103515245u + 12345u;
        s[i] = static_cast<char>(semente >> 16);
    }
    return s;
}

}   // namespace

TEST(Media, ServesFilesByteIdenticalAndRefusesEverythingElse)
{
    auto midia = pasta_temporaria("media-test");
    // Different seeds and lengths make the three contents distinct, so serving the wrong file
    // cannot pass.
    const std::string mp3 = bytes(100 * 1024, 1), jpg = bytes(5000, 2), png = bytes(3000, 3);
    escrever(midia / "Book Twelve" / "Audios" / "12_Lesson1_1_R.mp3", mp3);
    escrever(midia / "Book Twelve" / "Imagens" / "12_Lesson1_1.jpg", jpg);
    escrever(midia / "Libro Sesenta" / "Imagens" / "68_Lección1_0.png", png);
    // The secret lies beside the media folder, one parent step away, where the refused addresses
    // below aim.
    escrever(midia.parent_path() / "secret.txt", "secret");
    std::filesystem::remove(midia / "Book Twelve" / "link.mp3");
    std::filesystem::create_symlink(midia.parent_path() / "secret.txt", midia / "Book Twelve" / "link.mp3");

    aula::school::ConfigServidor c;
    c.midia = midia;
    ServidorDeTeste srv(c);

    // corpo points at the strings above instead of copying them, so those must outlive the table.
    struct Ok {
        std::string alvo;
        const std::string* corpo;
        std::string tipo;
    } const oks[] = {
        { "/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/Audios/12_Lesson1_1_R.mp3", &mp3, "audio/mpeg" },
        { "/nimbozerko30/NimboQR/NovoQR/Book%20Twelve/Audios/12_Lesson1_1_R.mp3", &mp3, "audio/mpeg" },
        { "/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/Imagens/12_Lesson1_1.jpg", &jpg, "image/jpeg" },
        { "/nimbozerkonew/NimboQR/NovoQR/Libro%20Sesenta/Imagens/68_Lecci%C3%B3n1_0.png", &png, "image/png" },
    };
    // Both address prefixes lead to the same folder, and the escapes are decoded before the
    // lookup: %20 becomes a space and %C3%B3 the "ó" in the file name.
    for (const auto& o : oks) {
        auto r = srv.get(o.alvo);
        EXPECT_EQ(r.status, 200) << o.alvo;
        EXPECT_EQ(r.tipo, o.tipo) << o.alvo;
        // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print up to 100 KB
        // of binary data.
        EXPECT_TRUE(r.corpo == *o.corpo) << o.alvo << " differs";
    }

    // Besides a missing file these try a folder, parent steps with the dots or slashes written
    // plainly or encoded, an absolute path after a double slash, and a link that leads out of the
    // folder.
    const std::string refused[] = {
        "/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/Audios/missing.mp3",
        "/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/Audios",
        "/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/../../secret.txt",
        "/nimbozerkonew/NimboQR/NovoQR/..%2Fsecret.txt",
        "/nimbozerkonew/NimboQR/NovoQR/%2E%2E/secret.txt",
        "/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/%2E%2E%2F%2E%2E%2Fsecret.txt",
        "/nimbozerkonew/NimboQR/NovoQR//etc/passwd",
        "/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/link.mp3",
    };
    for (const auto& alvo : refused) {
        auto r = srv.get(alvo);
        EXPECT_EQ(r.status, 404) << alvo;
        EXPECT_THAT(r.corpo, Not(HasSubstr("secret"))) << alvo;
    }
}

TEST(Media, MissingFolderStartsWithAWarningAndAnswers404)
{
    aula::school::ConfigServidor c;
    // The last part of the path is not created, so the server is given a folder that does not
    // exist.
    c.midia = pasta_temporaria("") / "no-such-media";
    ServidorDeTeste srv(c);
    EXPECT_THAT(srv.servidor().avisos(), ::testing::Contains(HasSubstr("no-such-media")));
    EXPECT_EQ(srv.get("/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/Audios/x.mp3").status, 404);
    // The commands must go on working without media.
    EXPECT_EQ(srv.payload_de("adm_pega_livros"), "12|Book Twelve*68|Libro Sesenta");
}

TEST(Faults, EachRuleChangesTheReplyAsWritten)
{
    auto dir = pasta_temporaria("faults");
    auto arquivo = dir / "faults.json";
    // A rule picks its requests by command, by exact path or by path prefix, and says what happens
    // to them: a delay, a status, a body of its own or a closed connection.
    escrever(arquivo, R"([
        {"command": "adm_pega_livros", "delay_ms": 250},
        {"command": "pegaAtvsLivro", "status": 503},
        {"command": "pegaDadosQR", "body": "<html><span id=\"Label1\">raw^text</span></html>"},
        {"command": "login_mobile", "close": true},
        {"path": "/conectividade", "status": 500, "times": 1},
        {"path_prefix": "/nimbozerkonew/NimboQR/", "close": true}
    ])");

    std::mutex m;
    std::vector<std::chrono::milliseconds> esperas;
    aula::school::ConfigServidor c;
    c.falhas = arquivo;
    // The hook notes the requested delay and returns at once, so the test does not spend the 250
    // ms. It can be called from a server thread, hence the lock.
    c.dormir = [&](std::chrono::milliseconds ms) {
        std::lock_guard lock(m);
        esperas.push_back(ms);
    };
    ServidorDeTeste srv(c);

    // A delay still answers normally afterwards.
    auto r = srv.comando("adm_pega_livros");
    EXPECT_EQ(r.payload, "12|Book Twelve*68|Libro Sesenta");
    ASSERT_EQ(esperas.size(), 1u);
    EXPECT_EQ(esperas[0], std::chrono::milliseconds(250));

    r = srv.comando("pegaAtvsLivro&idLivro=12");
    EXPECT_EQ(r.status, 503);
    EXPECT_FALSE(r.payload);

    r = srv.comando("pegaDadosQR&modCodQR=codigo_num&cod=1201");
    // This rule names no status, so its body goes out unchanged with 200.
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.corpo, "<html><span id=\"Label1\">raw^text</span></html>");

    // A status of -1 from the harness means that no HTTP reply arrived, which is what "close" has
    // to cause.
    EXPECT_EQ(srv.comando("login_mobile&usuario=kdu1&senha=senha1").status, -1);
    EXPECT_EQ(srv.get("/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/Audios/x.mp3").status, -1);

    // "times" limits a rule; other paths are untouched.
    EXPECT_EQ(srv.get("/conectividade").status, 500);
    EXPECT_EQ(srv.get("/conectividade").status, 200);
    // The rule for login_mobile must not catch login, so command names are compared whole.
    EXPECT_EQ(srv.payload_de("login&usuario=kdu1&senha=senha1"), "1001*N*Ana*kdu1*12|Book Twelve#68|Libro Sesenta");

    // The file is read again when it changes.
    escrever(arquivo, R"([{"command": "login", "status": 502}])");
    // Two writes close together can get the same file time. Moving it on by two seconds makes the
    // change visible.
    std::filesystem::last_write_time(arquivo, std::filesystem::last_write_time(arquivo) + std::chrono::seconds(2));
    EXPECT_EQ(srv.comando("login&usuario=kdu1&senha=senha1").status, 502);
    // The new list replaces the old one: the 503 rule for this command is gone.
    EXPECT_EQ(srv.comando("pegaAtvsLivro&idLivro=68").status, 200);
}

TEST(RequestsLog, OneDecodedLinePerRequestAndNeverAPassword)
{
    aula::school::ConfigServidor c;
    c.logRequisicoes = pasta_temporaria("log") / "requests.jsonl";
    // The count of six lines below holds only if the log starts out absent.
    std::filesystem::remove(c.logRequisicoes);
    std::string codigo;
    {
        // The inner block destroys the server before the log is read, so its requests are finished
        // by then. codigo is declared outside because it is needed afterwards.
        ServidorDeTeste srv(c);
        srv.comando("login_mobile&usuario=" + codificar("esp aço") + "&senha=" + codificar("a&b#c+d%e fção"));
        srv.comando("login_mobile&usuario=kdu1&senha=senha1");
        auto lista = srv.payload_de("login_mobile&usuario=multi&senha=senha-multi");
        // The text after the last '|' is the code of the last unit in the list, and that is why
        // the next request names unit 103.
        codigo = lista.substr(lista.rfind('|') + 1);
        srv.comando("login_unidade&idUnidade=103&codigo=" + codigo);
        srv.comando("trabalho_aluno&id_aluno=1001&trabalho=Nimbo%20qr&livro=Book%20Twelve&score=80%25&hini=a&hfim=b&nivel=Lecci%C3%B3n%201");
        srv.get("/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/Audios/none.mp3");
    }
    std::string log = ler(c.logRequisicoes);
    // The passwords are looked for both decoded and, with "a%26b", in the escaped form that a raw
    // query would leave behind.
    for (const char* segredo : { "a&b#c+d%e fção", "a%26b", "senha1", "senha-multi" })
        EXPECT_THAT(log, Not(HasSubstr(segredo)));

    std::vector<nlohmann::json> linhas;
    std::istringstream in(log);
    // parse throws on broken JSON, so each line has to be complete by itself.
    for (std::string l; std::getline(in, l);)
        linhas.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(linhas.size(), 6u);
    EXPECT_EQ(linhas[0]["command"], "login_mobile");
    EXPECT_EQ(linhas[0]["path"], "/nimbozerkonew/ws/executa.aspx");
    EXPECT_EQ(linhas[0]["params"]["usuario"], "esp aço");
    // The key stays in the log and its value is masked, so a reader can still see that a password
    // was sent.
    EXPECT_EQ(linhas[0]["params"]["senha"], "***");
    EXPECT_EQ(linhas[0]["status"], 200);
    // The length is checked first because the absence of a wrongly cut code from the log would
    // prove nothing.
    ASSERT_EQ(codigo.size(), 32u);
    EXPECT_THAT(log, Not(HasSubstr(codigo)));
    EXPECT_EQ(linhas[3]["params"]["codigo"], "***");
    EXPECT_EQ(linhas[4]["params"]["score"], "80%");
    EXPECT_EQ(linhas[4]["params"]["trabalho"], "Nimbo qr");
    EXPECT_EQ(linhas[4]["params"]["nivel"], "Lección 1");
    // A media request has no command, so the field is null, and the path is logged with %20
    // already turned into a space.
    EXPECT_EQ(linhas[5]["command"], nullptr);
    EXPECT_EQ(linhas[5]["path"], "/nimbozerkonew/NimboQR/NovoQR/Book Twelve/Audios/none.mp3");
    EXPECT_EQ(linhas[5]["status"], 404);
}
