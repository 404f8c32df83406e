// Slow connections. Every TLS connection must hand over its request head
// within a deadline: from the start of its handshake, and again from the end
// of each reply it got. One that does not is shut down, so that clients
// trickling bytes cannot hold every worker thread of the server while new
// handshakes wait. No deadline runs while a request is being answered.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

typedef struct ssl_ctx_st SSL_CTX;

namespace aula::school {

class Vigia {
public:
    explicit Vigia(std::chrono::milliseconds prazo);
    ~Vigia();
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;

    // Watches every connection of this TLS context from now on.
    void instalar(SSL_CTX* ctx);
    // The request of the client at this address arrived: no deadline while
    // it is answered.
    void pedido_lido(const std::string& endereco, int porta);
    // Its reply went out: the next request's head is due within the deadline.
    void resposta_enviada(const std::string& endereco, int porta);
    // Connections shut down for missing their deadline.
    std::size_t derrubadas() const;

    struct Conexao;

private:
    using Chave = std::pair<std::string, int>;
    using Relogio = std::chrono::steady_clock;

    void registrar(Conexao* c);
    void retirar(Conexao* c);
    void prazo_de(const Chave& chave, std::optional<Relogio::time_point> prazo);
    void vigiar();

    const std::chrono::milliseconds m_prazo;
    mutable std::mutex m_mutex;
    std::condition_variable m_acordar;
    bool m_parar { false };
    std::size_t m_derrubadas { 0 };
    std::map<Chave, Conexao*> m_conexoes;
    std::thread m_thread;

    friend struct Ganchos;
};

}   // namespace aula::school
