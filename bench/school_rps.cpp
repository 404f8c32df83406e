// Requests per second of the stand-in school server over loopback: 8 clients,
// each on one kept-alive HTTPS connection, for a small command reply and for
// a 100 KB media file. Bounded in count: bench_school_rps [REQUESTS_PER_CLIENT]

#include "bench/ServidorLocal.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

// Also the number the start gate waits for, so threads and gate must both use it.
constexpr int k_clientes = 8;

// falhas includes failed warm-up requests as well as failed measured ones.
struct Resultado {
    double rps { 0 };
    double p50 { 0 }, p99 { 0 };   // ms
    int falhas { 0 };
};

// Each client connects and warms up on its own thread, then waits at a gate so that all start
// together. A tamanho of 0 means that the size of the body isn't checked.
Resultado medir(int porta, const fs::path& ca, const std::string& alvo, std::size_t tamanho, int pedidos)
{
    // Sized before any thread starts: each thread writes only to its own entry, so no lock is
    // needed.
    std::vector<std::vector<double>> latencias(k_clientes);
    std::atomic<int> falhas { 0 };
    std::vector<std::thread> ts;
    std::atomic<int> prontos { 0 };
    std::atomic<bool> largar { false };
    Relogio::time_point inicio;
    for (int c = 0; c < k_clientes; ++c) {
        ts.emplace_back([&, c] {
            httplib::SSLClient cli("127.0.0.1", porta);
            // The server's certificate is checked against this CA; if that fails, the request
            // fails and is counted in falhas.
            cli.set_ca_cert_path(ca.c_str());
            cli.enable_server_certificate_verification(true);
            cli.set_keep_alive(true);
            cli.set_tcp_nodelay(true);
            // The targets are already percent-encoded (Book%20Twelve), so they are sent as given.
            cli.set_url_encode(false);
            // The handshake is not what is measured.
            if (!cli.Get("/conectividade"))
                ++falhas;
            // Raised even when the warm-up failed; otherwise the wait for all clients would never
            // end.
            ++prontos;
            while (!largar)
                std::this_thread::yield();
            latencias[c].reserve(static_cast<std::size_t>(pedidos));
            for (int i = 0; i < pedidos; ++i) {
                auto t0 = Relogio::now();
                auto r = cli.Get(alvo.c_str());
                // Recorded before the reply is checked, so failed requests count in the rate and
                // the percentiles too.
                latencias[c].push_back(std::chrono::duration<double, std::milli>(Relogio::now() - t0).count());
                if (!r || r->status != 200 || (tamanho && r->body.size() != tamanho))
                    ++falhas;
            }
        });
    }
    while (prontos < k_clientes)
        std::this_thread::yield();
    // The clock is read before the gate opens, so no measured request can start ahead of it.
    inicio = Relogio::now();
    largar = true;
    for (auto& t : ts)
        t.join();
    // Taken after the last join: the slowest client sets the total time.
    double s = std::chrono::duration<double>(Relogio::now() - inicio).count();

    std::vector<double> todas;
    // The threads have ended, so their lists can be read without a lock.
    for (auto& l : latencias)
        todas.insert(todas.end(), l.begin(), l.end());
    std::sort(todas.begin(), todas.end());
    Resultado r;
    // 8 clients with 2000 requests give 16000 entries; over 4 s that is 4000 requests per second,
    // with p50 at entry 8000 and p99 at entry 15840.
    r.rps = static_cast<double>(todas.size()) / s;
    r.p50 = todas[todas.size() / 2];
    r.p99 = todas[todas.size() * 99 / 100];
    r.falhas = falhas;
    return r;
}

}   // namespace

int main(int argc, char** argv)
{
    // Text that is no number gives 0 and so falls back to 2000, which also keeps the merged list
    // from being empty.
    int pedidos = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (pedidos <= 0)
        pedidos = 2000;

    fs::path tmp = fs::temp_directory_path() / ("aula-bench-school-" + std::to_string(::getpid()));
    fs::path certs = tmp / "certs", midia = tmp / "media";
    fs::create_directories(midia / "Book Twelve" / "Audios");
    // The single quotes keep a path with spaces as one shell argument.
    std::string cmd = std::string("'") + AULA_SOURCE_DIR + "/scripts/make-certs' '" + certs.string() + "'";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "make-certs failed\n");
        return 1;
    }
    // Used both to write the file and to check each reply's body.
    const std::size_t tamanho = 100 * 1024;
    {
        std::string dados(tamanho, '\0');
        for (std::size_t i = 0; i < tamanho; ++i)
            dados[i] = static_cast<char>(i * 31 + 7);
        std::ofstream(midia / "Book Twelve" / "Audios" / "12_Lesson1_1.mp3", std::ios::binary) << dados;
    }

    ServidorLocal servidor(fs::path(AULA_SOURCE_DIR) / "tests" / "school" / "fixtures" / "content", midia, certs);
    if (!servidor.serve())
        return 1;

    struct Caso {
        const char* nome;
        std::string alvo;
        std::size_t tamanho;
    } const casos[] = {
        { "command pegaDadosQR", "/nimbozerkonew/ws/executa.aspx?comando=pegaDadosQR&modCodQR=codigo_num&cod=1201", 0 },
        { "media 100 KB mp3", "/nimbozerkonew/NimboQR/NovoQR/Book%20Twelve/Audios/12_Lesson1_1.mp3", tamanho },
    };
    std::printf("%d clients x %d requests, one kept-alive HTTPS connection each, loopback\n", k_clientes, pedidos);
    int falhas = 0;
    for (const auto& c : casos) {
        auto r = medir(servidor.porta(), certs / "ca.crt", c.alvo, c.tamanho, pedidos);
        std::printf("%-22s %9.0f req/s   p50 %6.3f ms   p99 %6.3f ms   failures %d\n", c.nome, r.rps, r.p50, r.p99, r.falhas);
        falhas += r.falhas;
    }

    std::error_code ec;
    // With an error code this doesn't throw, so a failed clean-up leaves the exit status to the
    // request failures.
    fs::remove_all(tmp, ec);
    return falhas ? 1 : 0;
}
