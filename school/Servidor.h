#pragma once
// The stand-in school server: the command channel under the production and
// staging paths, the media folder, the connectivity check and the student
// portal page, over HTTPS.

#include "school/Catalogo.h"
#include "school/Checagem.h"
#include "school/Estado.h"
#include "school/Falhas.h"
#include "school/Vigia.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}

namespace aula::school {

struct ConfigServidor {
    std::filesystem::path conteudo;   // DIR with books/*.json and users.json
    std::filesystem::path midia;      // one folder per book name
    std::filesystem::path certificado;
    std::filesystem::path chave;
    std::filesystem::path estado;           // SQLite file; empty keeps it in memory
    std::filesystem::path logRequisicoes;   // one JSON line per request; empty: none
    std::filesystem::path falhas;           // fault rules; empty: none
    std::filesystem::path web;              // the web build served under /app/; empty: none
    std::string host { "127.0.0.1" };
    int porta { 8443 };   // 0 picks a free port
    int threads { 64 };   // each kept-alive connection holds one
    // A connection's handshake and request head, and each next request's
    // head after a reply, must arrive within this, or it is shut down: slow
    // clients cannot hold every thread (Vigia).
    std::chrono::milliseconds prazoPedido { 5000 };
    std::chrono::seconds validadeUnidade { 600 };   // lifetime of a unit login code
    // How a delay rule waits; tests replace it so that nothing sleeps.
    std::function<void(std::chrono::milliseconds)> dormir;
};

class Servidor {
public:
    explicit Servidor(ConfigServidor config);
    ~Servidor();

    // Loads everything and binds the port; false and `erro` when anything
    // is broken (nothing is served then).
    bool iniciar(std::string& erro);
    // The loading part of iniciar(): content, state, fault rules and log,
    // with no certificate and no port (requests then go to atender()).
    bool carregar(std::string& erro);
    // One request as the HTTP layer hands it over, from any thread.
    void atender(const httplib::Request& req, httplib::Response& res);
    int porta() const { return m_porta; }
    // Serves until parar(); call after iniciar().
    void executar();
    // Safe from any thread, also before executar() has started serving.
    void parar();

    Estado& estado() { return m_estado; }
    const Catalogo& catalogo() const { return m_catalogo; }
    std::vector<std::string> avisos() const;

private:
    int comando(const httplib::Request& req, const std::string& nome, httplib::Response& res);
    int midia(const std::string& relativo, httplib::Response& res);
    void registrar(const httplib::Request& req, const std::string& comando, int status);

    std::string login_mobile(const httplib::Request& req);
    std::string login_unidade(const httplib::Request& req);
    std::string login(const httplib::Request& req);
    std::string envia_email(const httplib::Request& req);
    std::string pega_dados_qr(const httplib::Request& req);
    std::string pega_atvs_livro(const httplib::Request& req);
    std::string adm_pega_livros();
    std::string registra_atv_qr(const httplib::Request& req);
    std::string trabalho_aluno(const httplib::Request& req);
    std::string pega_registros(const httplib::Request& req);

    const Usuario* autenticar(const httplib::Request& req);

    struct CodigoUnidade {
        std::string idUsuario;
        std::string idUnidade;
        std::chrono::steady_clock::time_point validade;
    };

    ConfigServidor m_config;
    Catalogo m_catalogo;
    Estado m_estado;
    Falhas m_falhas;
    // Outlives the server, whose connections it watches.
    std::unique_ptr<Vigia> m_vigia;
    std::unique_ptr<httplib::SSLServer> m_http;
    std::filesystem::path m_raizMidia;
    int m_porta { 0 };
    std::atomic<bool> m_executando { false };
    std::atomic<bool> m_parado { false };

    std::mutex m_mutexLog;
    std::ofstream m_log;

    std::mutex m_mutexUnidades;
    std::map<std::string, CodigoUnidade> m_codigosUnidade;
};

// The page that carries a payload in its label, as the app's framing cuts it.
std::string pagina_payload(const std::string& payload);

}   // namespace aula::school
