// Clients that trickle bytes: each is shut down at its deadline, so a new
// handshake is served although every worker thread was taken by them.

#include "SchoolHarness.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

using namespace aula::testing;

namespace {

int conecta(int porta)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}   // namespace

TEST(SlowClients, OnePerWorkerThreadCannotStarveANewHandshake)
{
    aula::school::ConfigServidor c;
    c.threads = 4;
    c.prazoPedido = std::chrono::milliseconds(800);
    ServidorDeTeste srv(c);

    // A TLS record header announcing a ClientHello, then a byte at a time.
    std::vector<int> lentos;
    for (int i = 0; i < c.threads; ++i) {
        int fd = conecta(srv.porta());
        ASSERT_GE(fd, 0);
        const unsigned char cabecalho[] = { 0x16, 0x03, 0x01, 0x02, 0x00 };
        ASSERT_EQ(send(fd, cabecalho, sizeof cabecalho, MSG_NOSIGNAL), ssize_t(sizeof cabecalho));
        lentos.push_back(fd);
    }
    std::atomic<int> fechados { 0 };
    std::thread gotejar([&] {
        // Each keeps sending until the server closes it (bounded at 8 s).
        std::vector<bool> aberto(lentos.size(), true);
        auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (fechados < int(lentos.size()) && std::chrono::steady_clock::now() < limite) {
            for (size_t i = 0; i < lentos.size(); ++i) {
                char b = 'x';
                // Closed by the server: its end of file, or a failed send.
                if (aberto[i] && (recv(lentos[i], &b, 1, MSG_DONTWAIT) == 0 || send(lentos[i], &b, 1, MSG_NOSIGNAL) != 1)) {
                    aberto[i] = false;
                    ++fechados;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // Well inside the 8 s the trickle would last: a read time-out of 3 s.
    httplib::SSLClient cliente("127.0.0.1", srv.porta());
    cliente.set_ca_cert_path((pasta_certificados() / "ca.crt").c_str());
    cliente.enable_server_certificate_verification(true);
    cliente.set_connection_timeout(3);
    cliente.set_read_timeout(3);
    auto res = cliente.Get("/nimbozerkonew/ws/executa.aspx?comando=adm_pega_livros");
    gotejar.join();
    for (int fd : lentos)
        close(fd);
    ASSERT_TRUE(res) << "the handshake was starved: " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(fechados.load(), c.threads) << "every trickling client was shut down";
}

TEST(SlowClients, ARequestThatIsAnsweredSlowlyIsNotCut)
{
    // The deadline covers reading a request, not answering it: a delay rule
    // longer than the deadline still gets its reply.
    auto regras = pasta_temporaria("slow-rules") / "faults.json";
    escrever(regras, R"([{"command":"adm_pega_livros","delay_ms":800}])");
    aula::school::ConfigServidor c;
    c.prazoPedido = std::chrono::milliseconds(400);
    c.falhas = regras;
    ServidorDeTeste srv(c);
    EXPECT_EQ(srv.comando("adm_pega_livros").status, 200);
    // And the kept-alive connection serves a second request after it.
    EXPECT_EQ(srv.comando("adm_pega_livros").status, 200);
}
