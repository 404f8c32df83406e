// From a typed book code to the open lesson screen: ControleInfos::
// VerificarCodigo against the stand-in school server on loopback, every
// command delayed 50 ms by a fault rule, less the fixed 1-second wait before
// the screen opens. The figure is also given in round trips (the code needs
// three: code data, records, book list). A counting relay in front of the
// server shows how many TCP (so TLS) connections the whole session opened.
//
//   bench_codigo_lesson [CODES]   (default 20 codes after the first;
//   AULA_BENCH_CADA=1 prints each one)
#include "app/AppConfig.h"
#include "app/lesson/ControleLesson.h"
#include "app/server/ControleInfos.h"
#include "engine/Engine.h"
#include "engine/Screens.h"
#include "platform/Platform.h"
#include "school/Servidor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

// The delay written into the fault rule and also the divisor that turns times into round trips.
// With three commands per code the ideal printed is 3 x 50 = 150 ms.
constexpr int k_atrasoMs = 50;
constexpr int k_idas = 3;

// Forwards loopback connections to the server and counts them.
class Revezamento {
public:
    // The port in the address is left at zero, so the system picks a free one on bind; getsockname
    // then reads back which it was. The accepting thread starts last, when the socket already
    // listens.
    explicit Revezamento(int destino) : m_destino(destino)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_fd, 16);
        socklen_t n = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n);
        m_porta = ntohs(a.sin_port);
        m_aceita = std::thread([this] { aceita(); });
    }
    ~Revezamento()
    {
        // The order matters: the flag ends the loops, the accepting thread is joined first so that
        // no pump is added while the pumps are being joined, and the listening socket is closed
        // only when nobody polls it.
        m_parar = true;
        m_aceita.join();
        std::lock_guard lock(m_mutex);
        for (auto& t : m_bombas)
            t.join();
        close(m_fd);
    }
    int porta() const { return m_porta; }
    int conexoes() const { return m_conexoes; }

private:
    void aceita()
    {
        while (!m_parar) {
            pollfd p { m_fd, POLLIN, 0 };
            // The 50 ms limit lets the loop look at m_parar again; a bare accept would block the
            // destructor for as long as no client came.
            if (poll(&p, 1, 50) <= 0)
                continue;
            int c = accept(m_fd, nullptr, nullptr);
            if (c < 0)
                continue;
            // Counted on accept, before the link to the server is made, so the figure is the
            // number of connections the client opened.
            ++m_conexoes;
            std::lock_guard lock(m_mutex);
            m_bombas.emplace_back([this, c] { bombeia(c); });
        }
    }
    // Runs on its own thread, one per connection, and owns the client's socket: both sockets are
    // closed here, also when the server cannot be reached.
    void bombeia(int cliente)
    {
        int servidor = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(m_destino));
        // The relay adds no Nagle delay of its own.
        int um = 1;
        setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
        setsockopt(servidor, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
        if (connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            char buf[16384];
            // Index 0 is the client and 1 the server, so p[1 - i] is the opposite end of whichever
            // side has data.
            pollfd p[2] = { { cliente, POLLIN, 0 }, { servidor, POLLIN, 0 } };
            while (!m_parar) {
                if (poll(p, 2, 50) <= 0)
                    continue;
                bool fim = false;
                for (int i = 0; i < 2 && !fim; ++i) {
                    // Hang-ups and errors are let through as well, so that the read below reports
                    // them and ends the pump.
                    if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    ssize_t n = read(p[i].fd, buf, sizeof buf);
                    // A closed side, a read error or a write that takes fewer bytes than were read
                    // ends both directions at once.
                    fim = n <= 0 || write(p[1 - i].fd, buf, size_t(n)) != n;
                }
                if (fim)
                    break;
            }
        }
        close(servidor);
        close(cliente);
    }

    int m_destino;
    int m_fd { -1 };
    int m_porta { 0 };
    // Set by the destroying thread and read by the accepting thread and the pumps, hence atomic.
    std::atomic<bool> m_parar { false };
    std::atomic<int> m_conexoes { 0 };
    std::thread m_aceita;
    std::mutex m_mutex;
    std::vector<std::thread> m_bombas;
};

// Lets only error lines through to stderr, so ordinary log output does not mix with the figures.
// Nothing is stored: lines() returns a list that stays empty.
class LogMudo : public engine::Log {
public:
    void write(const std::string& l) override
    {
        if (l.starts_with("Erro") || l.starts_with("ERROR") || l.find("malformado") != std::string::npos)
            std::fprintf(stderr, "log: %s\n", l.c_str());
    }
    const std::vector<std::string>& lines() const override { return m_vazio; }

private:
    std::vector<std::string> m_vazio;
};

double segundos() { return std::chrono::duration<double>(Relogio::now().time_since_epoch()).count(); }

// One code, from VerificarCodigo to "Lesson" opened; seconds, or < 0.
double carrega(engine::Engine& e, const std::string& codigo)
{
    // The code before this one left "Lesson" active. Going back to "Tela" makes the loop below
    // wait for this code's own opening, and gives the coroutine a root to run on.
    e.screens().open("Tela");
    e.step(0);
    engine::Http* http = e.services().http;
    double inicio = segundos();
    e.start(e.screens().root_of("Tela"), app::ControleInfos::VerificarCodigo(codigo, false));
    double antes = inicio;
    while (e.screens().active() != "Lesson") {
        // With a request pending the pause is spent in the HTTP backend; otherwise a short sleep
        // keeps the loop from spinning while the engine's own waits run down.
        if (http->pending() > 0)
            http->wait(0.002);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        double agora = segundos();
        // The engine is given real elapsed time, so its waits last as long as they would in the
        // app.
        e.step(agora - antes);
        antes = agora;
        // Gives up after 15 seconds; main counts the negative result as a failure.
        if (agora - inicio > 15)
            return -1;
    }
    // Takes off the fixed one-second wait: 1.165 s on the clock becomes 0.165 s, or 3.3 round
    // trips of 50 ms.
    return segundos() - inicio - 1.0;
}

} // namespace

int main(int argc, char** argv)
{
    // A count that is zero, negative or not a number becomes 1, so there is at least one warm code
    // to report.
    int codigos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    fs::path tmp = fs::temp_directory_path() / ("aula-bench-codigo-" + std::to_string(::getpid()));
    fs::path certs = tmp / "certs", assets = tmp / "assets";
    fs::create_directories(assets);
    std::string cmd = std::string("'") + AULA_SOURCE_DIR + "/scripts/make-certs' '" + certs.string() + "' >/dev/null";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "make-certs failed\n");
        return 1;
    }
    // The temporary stream closes at the end of this statement, so the rule is on disk before the
    // server is configured with it.
    std::ofstream(tmp / "faults.json") << R"([{"path_prefix": "/nimbozerkonew/ws/", "delay_ms": )" << k_atrasoMs << "}]";
    // The overlay and popup prefabs, and plain screens: the lesson screen's
    // own start-up is not what is measured.
    fs::copy(fs::path(AULA_SOURCE_DIR) / "assets" / "Prefabs", assets / "Prefabs", fs::copy_options::recursive);
    fs::copy(fs::path(AULA_SOURCE_DIR) / "assets" / "Images", assets / "Images", fs::copy_options::recursive);
    for (const char* tela : { "Tela", "Lesson" })
        std::ofstream(assets / (std::string(tela) + ".json"))
            << R"({"name":")" << tela << R"(","rect":{"anchor":"stretch"},"components":[{"type":"ScreenScaler"}]})";

    aula::school::ConfigServidor config;
    config.conteudo = fs::path(AULA_SOURCE_DIR) / "content";
    config.midia = tmp / "media";
    config.certificado = certs / "server.crt";
    config.chave = certs / "server.key";
    config.falhas = tmp / "faults.json";
    // Port zero asks for a free port; the relay takes the real one from porta() once iniciar has
    // succeeded.
    config.porta = 0;
    aula::school::Servidor servidor(config);
    std::string erro;
    if (!servidor.iniciar(erro)) {
        std::fprintf(stderr, "%s\n", erro.c_str());
        return 1;
    }
    std::thread t([&] { servidor.executar(); });
    int falhas = 0;
    {
        // First in its block and so destroyed last: the engine and the HTTP backend are gone
        // before the relay joins its pumps, and the server stops only after the block.
        Revezamento revezamento(servidor.porta());
        std::string base = "https://127.0.0.1:" + std::to_string(revezamento.porta());
        app::settings().production = base;
        app::settings().staging = base;
        app::settings().homolog = false;

        auto http = platform::make_curl_http((certs / "ca.crt").string());
        auto prefs = platform::make_sqlite_prefs((tmp / "prefs.db").string());
        LogMudo log;
        engine::Services s;
        s.http = http.get();
        s.prefs = prefs.get();
        s.log = &log;
        engine::Engine e(s, assets.string());
        // The numbers of these four books, 12, 53, 57 and 68, are the ones that occur in the codes
        // below.
        app::ControleInfos::StrSave = { "1001", true, { { "12", "English Time 12" }, { "53", "Teen Talk 53" },
                                                          { "57", "Kids Club 57" }, { "68", "Vamos Juntos 68" } } };
        app::ControleInfos::SaveData();

        // Used in rotation. The 6 in both i % 6 must follow the length of this list.
        const char* todos[] = { "EN12A4", "EN53C1", "EN57A3", "ES68A2", "EN12A1", "EN53A2" };
        double frio = carrega(e, "EN12A4");
        // Read right after the first code; compared with the count at the end, it shows whether
        // later codes reused connections.
        int depoisDoFrio = revezamento.conexoes();
        std::vector<double> quentes;
        for (int i = 0; i < codigos; ++i) {
            double x = carrega(e, todos[i % 6]);
            if (std::getenv("AULA_BENCH_CADA"))
                std::printf("  %s %.1f ms\n", todos[i % 6], x * 1000);
            // A failed code is left out of the median and p95 but still makes the program exit
            // with 1.
            if (x < 0)
                ++falhas;
            else
                quentes.push_back(x);
        }
        if (frio < 0 || quentes.empty()) {
            std::fprintf(stderr, "a code did not reach the lesson screen\n");
            // The loop does not count a failure of the first code, so it is made to count here.
            falhas = std::max(falhas, 1);
        } else {
            std::sort(quentes.begin(), quentes.end());
            double med = quentes[quentes.size() / 2] * 1000;
            // With 20 samples the median is index 10 and p95 is index 19, the slowest one. The min
            // keeps the index inside the list.
            double p95 = quentes[std::min(quentes.size() - 1, quentes.size() * 95 / 100)] * 1000;
            std::printf("Code to lesson, %d ms per command, %d commands per code (ideal %d ms)\n", k_atrasoMs, k_idas,
                k_idas * k_atrasoMs);
            std::printf("  first code (new connection) %7.1f ms = %.2f round trips\n", frio * 1000, frio * 1000 / k_atrasoMs);
            std::printf("  next %d codes: median %7.1f ms = %.2f round trips, p95 %7.1f ms = %.2f round trips\n",
                int(quentes.size()), med, med / k_atrasoMs, p95, p95 / k_atrasoMs);
            std::printf("  connections opened: %d for the first code, %d for all %d codes\n", depoisDoFrio,
                revezamento.conexoes(), codigos + 1);
        }
    }
    // parar comes before the join, since the thread stays in executar until it is told to stop.
    servidor.parar();
    t.join();
    std::error_code ec;
    // With an error code passed in, a failed clean-up neither throws nor changes the result.
    fs::remove_all(tmp, ec);
    return falhas ? 1 : 0;
}
