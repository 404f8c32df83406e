// The aula-school program itself: options, the printed port, exit statuses
// and a clean stop on SIGTERM. Skipped when the program has not been built.

#include "SchoolHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace aula::testing;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

// The tests look for this path first and skip when nothing is there.
std::filesystem::path programa()
{
    return std::filesystem::path(AULA_BINARY_DIR) / "aula-school";
}

// Runs the program to its end; returns the exit status and the output.
int rodar(const std::string& argumentos, std::string& saida)
{
    // The arguments reach the shell as written, so callers put their own quotes round paths.
    // Standard error is folded into the same pipe, which lets the tests find error messages in
    // saida.
    std::string cmd = "'" + programa().string() + "' " + argumentos + " 2>&1";
    FILE* f = ::popen(cmd.c_str(), "r");
    char buf[4096];
    saida.clear();
    // fread returns 0 at the end of the output, which ends the loop. The count is passed on
    // because buf has no terminating zero.
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f))
        saida.append(buf, n);
    int st = ::pclose(f);
    // pclose gives a wait status, not the exit code itself, so it has to be unpacked. An end
    // without an exit code becomes -1, which no expected status equals.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}   // namespace

TEST(Executable, PrintsTheChosenPortServesAndStopsOnSigterm)
{
    if (!std::filesystem::exists(programa()))
        GTEST_SKIP() << "aula-school not built";
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    std::string conteudo = (pasta_fixtures() / "content").string();
    std::string midia = pasta_temporaria("media").string();
    std::string cert = (pasta_certificados() / "server.crt").string();
    std::string chave = (pasta_certificados() / "server.key").string();
    pid_t pid = ::fork();
    // The child's standard output becomes the pipe before the program replaces it. _exit is
    // reached only if execl fails, and it keeps the child from going on as a second copy of the
    // test run.
    if (pid == 0) {
        ::dup2(tubo[1], 1);
        ::close(tubo[0]);
        ::execl(programa().c_str(), "aula-school", "--content", conteudo.c_str(), "--media", midia.c_str(), "--listen",
            "127.0.0.1:0", "--cert", cert.c_str(), "--key", chave.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(tubo[1]);
    // The parent has closed its own writing end by now. Otherwise fgets would wait for ever if the
    // child died without printing, because the pipe would still have a writer.
    FILE* out = ::fdopen(tubo[0], "r");
    char linha[256] = {};
    // This blocks until the program prints its line, so the test needs no sleep before it
    // connects.
    ASSERT_NE(std::fgets(linha, sizeof linha, out), nullptr);
    std::string l = linha;
    ASSERT_THAT(l, MatchesRegex("listening on 127\\.0\\.0\\.1:[0-9]+\n"));
    int porta = std::stoi(l.substr(l.rfind(':') + 1));

    httplib::SSLClient cli("127.0.0.1", porta);
    cli.set_ca_cert_path((pasta_certificados() / "ca.crt").c_str());
    cli.enable_server_certificate_verification(true);
    auto r = cli.Get("/nimbozerkonew/ws/executa.aspx?comando=adm_pega_livros");
    ASSERT_TRUE(r);
    EXPECT_EQ(payload(r->body), "12|Book Twelve*68|Libro Sesenta");

    ::kill(pid, SIGTERM);
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    // A process killed by the signal's default action would fail here: SIGTERM has to lead to an
    // ordinary exit with status 0.
    EXPECT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    // The reading end stays open until the child has ended, so a late print cannot hit a pipe
    // without a reader.
    std::fclose(out);
}

TEST(Executable, ExitStatusesOfCheckHelpAndBrokenStart)
{
    if (!std::filesystem::exists(programa()))
        GTEST_SKIP() << "aula-school not built";
    std::string saida;
    EXPECT_EQ(rodar("--check '" + (pasta_fixtures() / "content" / "books" / "68.json").string() + "'", saida), 0);
    EXPECT_THAT(saida, HasSubstr("record: 68#1#¿Cómo estás?#Bien|Mal|Regular#"));

    auto ruim = pasta_temporaria("exe-broken");
    // The one activity has no "Tipo" key. The expected message names the file, the activity's
    // index counted from 0, and the key.
    escrever(ruim / "books" / "12.json", R"({"Livro": "X Y", "ID": "12", "Lessons": [{"Lesson": "Lesson 1"}]})");
    EXPECT_EQ(rodar("--check '" + (ruim / "books" / "12.json").string() + "'", saida), 1);
    EXPECT_THAT(saida, HasSubstr("12.json: activity 0: key \"Tipo\": missing"));

    // The same content error must stop a normal start before the port is printed. rodar returns
    // only when the program ends, so a server that did start would hang this test.
    EXPECT_EQ(rodar("--content '" + ruim.string() + "' --listen 127.0.0.1:0", saida), 1);
    EXPECT_THAT(saida, HasSubstr("12.json: activity 0: key \"Tipo\": missing"));
    EXPECT_THAT(saida, ::testing::Not(HasSubstr("listening")));

    EXPECT_EQ(rodar("--help", saida), 0);
    for (const char* opcao : { "--content", "--media", "--listen", "--cert", "--key", "--state", "--requests-log", "--faults", "--check" })
        EXPECT_THAT(saida, HasSubstr(opcao));
    // An unknown option gives 2, which sets wrong usage apart from the 1 of broken content.
    EXPECT_EQ(rodar("--bogus", saida), 2);
}
