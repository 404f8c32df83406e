#include "school/Vigia.h"

#include <netdb.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace aula::school {

struct Vigia::Conexao {
    Vigia* vigia { nullptr };
    int fd { -1 };
    Chave chave;
    std::optional<Relogio::time_point> prazo;
};

// OpenSSL's callbacks: a connection is registered when its handshake starts
// and leaves when its SSL object is freed, which the HTTP layer does before
// it closes the socket, so a shut-down never reaches a reused descriptor.
struct Ganchos {
    static int indice_conexao()
    {
        static const int i = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &liberar);
        return i;
    }
    static int indice_vigia()
    {
        static const int i = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
        return i;
    }

    static void info(const SSL* ssl, int onde, int)
    {
        if (!(onde & SSL_CB_HANDSHAKE_START))
            return;
        SSL* s = const_cast<SSL*>(ssl);
        if (SSL_get_ex_data(s, indice_conexao()))
            return;   // a later handshake on the same connection
        auto* vigia = static_cast<Vigia*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), indice_vigia()));
        int fd = SSL_get_fd(ssl);
        sockaddr_storage endereco {};
        socklen_t tamanho = sizeof endereco;
        if (!vigia || fd < 0 || getpeername(fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
            return;
        // The same text and port the HTTP layer gives a request.
        char host[NI_MAXHOST];
        char porta[NI_MAXSERV];
        if (getnameinfo(reinterpret_cast<sockaddr*>(&endereco), tamanho, host, sizeof host, porta, sizeof porta,
                NI_NUMERICHOST | NI_NUMERICSERV)
            != 0)
            return;
        auto c = std::make_unique<Vigia::Conexao>();
        c->vigia = vigia;
        c->fd = fd;
        c->chave = { host, std::atoi(porta) };
        c->prazo = Vigia::Relogio::now() + vigia->m_prazo;
        vigia->registrar(c.get());
        SSL_set_ex_data(s, indice_conexao(), c.release());
    }

    static void liberar(void*, void* ptr, CRYPTO_EX_DATA*, int, long, void*)
    {
        auto* c = static_cast<Vigia::Conexao*>(ptr);
        if (!c)
            return;
        c->vigia->retirar(c);
        delete c;
    }
};

Vigia::Vigia(std::chrono::milliseconds prazo)
    : m_prazo(prazo)
{
    m_thread = std::thread([this] { vigiar(); });
}

Vigia::~Vigia()
{
    {
        std::lock_guard lock(m_mutex);
        m_parar = true;
    }
    m_acordar.notify_all();
    m_thread.join();
}

void Vigia::instalar(SSL_CTX* ctx)
{
    Ganchos::indice_conexao();
    SSL_CTX_set_ex_data(ctx, Ganchos::indice_vigia(), this);
    SSL_CTX_set_info_callback(ctx, &Ganchos::info);
}

void Vigia::registrar(Conexao* c)
{
    std::lock_guard lock(m_mutex);
    m_conexoes[c->chave] = c;
}

void Vigia::retirar(Conexao* c)
{
    std::lock_guard lock(m_mutex);
    auto it = m_conexoes.find(c->chave);
    if (it != m_conexoes.end() && it->second == c)
        m_conexoes.erase(it);
}

void Vigia::prazo_de(const Chave& chave, std::optional<Relogio::time_point> prazo)
{
    std::lock_guard lock(m_mutex);
    if (auto it = m_conexoes.find(chave); it != m_conexoes.end())
        it->second->prazo = prazo;
}

void Vigia::pedido_lido(const std::string& endereco, int porta) { prazo_de({ endereco, porta }, std::nullopt); }

void Vigia::resposta_enviada(const std::string& endereco, int porta)
{
    prazo_de({ endereco, porta }, Relogio::now() + m_prazo);
}

std::size_t Vigia::derrubadas() const
{
    std::lock_guard lock(m_mutex);
    return m_derrubadas;
}

void Vigia::vigiar()
{
    // A late connection goes at most a quarter of the deadline past it.
    const auto passo = std::max(std::chrono::milliseconds(10), m_prazo / 4);
    std::unique_lock lock(m_mutex);
    while (!m_parar) {
        m_acordar.wait_for(lock, passo);
        auto agora = Relogio::now();
        for (auto& [chave, c] : m_conexoes) {
            if (c->prazo && *c->prazo <= agora) {
                // Wakes the worker blocked on it; the HTTP layer then closes it.
                ::shutdown(c->fd, SHUT_RDWR);
                c->prazo.reset();
                ++m_derrubadas;
            }
        }
    }
}

}   // namespace aula::school
