// Start-up: broken content or users are refused whole; the demo content loads.

#include "SchoolHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace aula::testing;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Deletes what an earlier call under the same name left, so the result is always an unedited copy
// of the fixture content. A path returned before for that name then points at the new copy.
std::filesystem::path copia_fixture(const std::string& nome)
{
    auto dir = pasta_temporaria(nome);
    std::filesystem::remove_all(dir);
    std::filesystem::copy(pasta_fixtures() / "content", dir, std::filesystem::copy_options::recursive);
    return dir;
}

// Edits only the first occurrence of `de`, so the text must be long enough to pick out the right
// spot. When it is missing the ASSERT fails the test but returns only from this helper: the file
// stays as it was and the caller carries on.
void trocar(const std::filesystem::path& arquivo, const std::string& de, const std::string& para)
{
    std::string t = ler(arquivo);
    auto i = t.find(de);
    ASSERT_NE(i, std::string::npos) << de;
    t.replace(i, de.size(), para);
    escrever(arquivo, t);
}

// Uses `Servidor` directly because the `ServidorDeTeste` constructor throws when `iniciar` fails,
// while here the failure and its message are the result. The certificate and key are the usual
// test pair, which leaves the content as the broken part.
std::string erro_de_inicio(const std::filesystem::path& conteudo)
{
    aula::school::ConfigServidor c;
    c.conteudo = conteudo;
    c.midia = pasta_temporaria("media");
    c.certificado = pasta_certificados() / "server.crt";
    c.chave = pasta_certificados() / "server.key";
    c.porta = 0;
    aula::school::Servidor s(c);
    std::string erro;
    EXPECT_FALSE(s.iniciar(erro));
    return erro;
}

}   // namespace

TEST(Startup, RefusesBrokenContentOrUsersNamingFileActivityAndKey)
{
    // Each row is a file, the text to find, its replacement, and the pieces the error must
    // contain. Activities count from 0: the second row turns code 1202 into 1201, already used in
    // book 12, and the error names activity 1, the later of the two.
    struct Case {
        std::string arquivo, de, para;
        std::vector<std::string> esperado;
    } const cases[] = {
        { "books/68.json", R"("Respostas": [["Bien", "Mal", "Regular"]])", R"("Respostas": [])",
            { "books/68.json", "activity 0 (Codigo_str \"ES68\")", "key \"Respostas\"" } },
        { "books/12.json", R"("Codigo_num": "1202")", R"("Codigo_num": "1201")",
            { "books/12.json", "activity 1", "key \"Codigo_num\"" } },
        // Codes must be unique across books, since the lookup spans all.
        { "books/68.json", R"("Codigo_str": "ES68")", R"("Codigo_str": "AB12")",
            { "books/68.json", "activity 0", "key \"Codigo_str\"", "12.json" } },
        { "books/68.json", R"("ID": "68")", R"("ID": "12")", { "books/68.json", "key \"ID\"" } },
        { "users.json", R"("livros": ["12", "68"] } ] },)", R"("livros": ["12", "77"] } ] },)",
            { "users.json", "kdu \"kdu1\"", "key \"livros\"", "77" } },
        { "users.json", "\"senha\": \"pbkdf2-sha256$1000$a991", "\"senha\": \"senha1\", \"x\": \"$1000$a991",
            { "users.json", "kdu \"kdu1\"", "key \"senha\"" } },
        { "users.json", R"("id": "102", "livros": ["68"])", R"("id": "109", "livros": ["68"])",
            { "users.json", "kdu \"multi\"", "key \"unidades\"", "109" } },
        // The reply marker inside a name would cut the login reply there.
        { "users.json", R"("nome": "Ana")", R"("nome": "Ana \"Label1\"> B")", { "users.json", "kdu \"kdu1\"", "key \"nome\"" } },
        { "users.json", R"("nome": "Jardins")", R"("nome": "\"Label1\">")", { "users.json", "unit 1", "key \"nome\"" } },
    };
    for (const auto& c : cases) {
        // A fresh copy per row keeps one row's damage from causing the next row's error.
        auto dir = copia_fixture("broken");
        trocar(dir / c.arquivo, c.de, c.para);
        std::string erro = erro_de_inicio(dir);
        for (const auto& e : c.esperado)
            EXPECT_THAT(erro, HasSubstr(e)) << c.para;
    }
}

TEST(Startup, DemoContentLoadsWithTheDemoUsers)
{
    aula::school::ConfigServidor c;
    c.conteudo = std::filesystem::path(AULA_SOURCE_DIR) / "content";
    ServidorDeTeste srv(c);

    std::string a1 = srv.payload_de("login_mobile&usuario=aluno1&senha=aula-aluno1");
    EXPECT_THAT(a1, AllOf(HasSubstr("*N*"), HasSubstr("*12|"), HasSubstr("#53|"), HasSubstr("#57|"), HasSubstr("#68|")));
    EXPECT_THAT(a1, Not(HasSubstr("77|")));

    // This user gets a list of units instead of books, and must then log in to one of them with
    // `login_unidade`.
    std::string lista = srv.payload_de("login_mobile&usuario=aluno3u&senha=aula-aluno3u");
    ASSERT_THAT(lista, HasSubstr("Unidades"));
    std::istringstream in(lista.substr(std::string("Unidades*").size()));
    int unidades = 0;
    // Entries are split at '*'; in "a|b|c" the id is "a", before the first '|', and the code is
    // "c", after the last.
    for (std::string u; std::getline(in, u, '*'); ++unidades) {
        auto id = u.substr(0, u.find('|'));
        auto codigo = u.substr(u.rfind('|') + 1);
        std::string r = srv.payload_de("login_unidade&idUnidade=" + id + "&codigo=" + codigo);
        EXPECT_THAT(r, AllOf(HasSubstr("*N*"), HasSubstr("*12|"), HasSubstr("#68|"), Not(HasSubstr("53|")))) << r;
    }
    // Without this count an empty list would pass, as the loop's checks would never run.
    EXPECT_EQ(unidades, 3);

    std::string prof = srv.payload_de("login_mobile&usuario=professor&senha=aula-professor");
    // "0" is the refused login and must be ruled out first: it has no '*', so `find` gives npos,
    // npos + 1 wraps to 0, and the next check would compare "0" with "N" and pass.
    ASSERT_NE(prof, "0");
    EXPECT_NE(prof.substr(prof.find('*') + 1, 1), "N");
    EXPECT_EQ(srv.payload_de("login_mobile&usuario=aluno1&senha=aula-aluno3u"), "0");
    EXPECT_EQ(srv.payload_de("envia_email&eAluno=S&email=aluno1%40aula.example"), "1");

    // The catalogue is asked for without a user, so it includes book 77, which aluno1's login must
    // not list.
    EXPECT_THAT(srv.payload_de("adm_pega_livros"), AllOf(HasSubstr("12|"), HasSubstr("53|"), HasSubstr("57|"), HasSubstr("68|"), HasSubstr("77|")));
}

TEST(Check, PrintsWhatTheServerServesAndRefusesABrokenFile)
{
    std::ostringstream out, err;
    EXPECT_EQ(aula::school::checar_arquivo(pasta_fixtures() / "content" / "books" / "12.json", out, err), 0);
    EXPECT_THAT(out.str(), AllOf(HasSubstr("book 12 \"Book Twelve\": 2 activities, 3 records"), HasSubstr("adm_pega_livros entry: 12|Book Twelve"), HasSubstr("pegaDadosQR: 11#12#AB12#1201#Lesson 1#Verbs"), HasSubstr("record: 12#2#Red?#red||blue#Red?#Red.##3#30#1200101")));
    EXPECT_EQ(err.str(), "");

    auto dir = copia_fixture("check");
    // Only the label changes, so it disagrees with lesson number 2. That is a warning: the result
    // is still 0.
    trocar(dir / "books" / "12.json", R"("Lesson": "Lesson 2")", R"("Lesson": "Lesson 3")");
    std::ostringstream out2, err2;
    EXPECT_EQ(aula::school::checar_arquivo(dir / "books" / "12.json", out2, err2), 0);
    EXPECT_THAT(err2.str(), AllOf(HasSubstr("warning"), HasSubstr("activity 1"), HasSubstr("does not select lesson number 2")));

    // Edits the same copy again. '#' separates the fields of a record, so one inside a question
    // would split it in two; this is an error, and nothing is printed to `out3`.
    trocar(dir / "books" / "12.json", R"("Perguntas": ["Red?"])", R"("Perguntas": ["Red#?"])");
    std::ostringstream out3, err3;
    EXPECT_NE(aula::school::checar_arquivo(dir / "books" / "12.json", out3, err3), 0);
    EXPECT_THAT(err3.str(), AllOf(HasSubstr("12.json"), HasSubstr("activity 1"), HasSubstr("key \"Perguntas[0]\"")));
    EXPECT_EQ(out3.str(), "");
}
