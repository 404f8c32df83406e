#pragma once
// Runs an aula-school server in-process on 127.0.0.1 (free port) with a test
// CA made by scripts/make-certs, and talks to it through a verifying HTTPS
// client.

#include "school/Servidor.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace aula::testing {

namespace fs = std::filesystem;

inline fs::path pasta_temporaria(const std::string& nome)
{
    fs::path p = fs::temp_directory_path() / ("aula-school-tests-" + std::to_string(::getpid())) / nome;
    fs::create_directories(p);
    return p;
}

// The test CA and server certificate, made once per test program.
inline const fs::path& pasta_certificados()
{
    static fs::path dir = [] {
        fs::path d = pasta_temporaria("certs");
        std::string cmd = std::string("'") + AULA_SOURCE_DIR + "/scripts/make-certs' '" + d.string() + "'";
        if (std::system(cmd.c_str()) != 0)
            throw std::runtime_error("make-certs failed");
        return d;
    }();
    return dir;
}

inline fs::path pasta_fixtures()
{
    return fs::path(AULA_SOURCE_DIR) / "tests" / "school" / "fixtures";
}

inline void escrever(const fs::path& arquivo, const std::string& texto)
{
    fs::create_directories(arquivo.parent_path());
    std::ofstream(arquivo, std::ios::binary) << texto;
}

inline std::string ler(const fs::path& arquivo)
{
    std::ifstream in(arquivo, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The app's reply framing: the text after the first "Label1"> up to the
// next '<' or '^'; none without the marker.
inline std::optional<std::string> payload(const std::string& pagina)
{
    const std::string marca = "\"Label1\">";
    auto i = pagina.find(marca);
    if (i == std::string::npos)
        return std::nullopt;
    std::string resto = pagina.substr(i + marca.size());
    return resto.substr(0, resto.find_first_of("<^"));
}

struct Resposta {
    int status { -1 };   // -1: no reply at all
    std::string corpo;
    std::string tipo;
    std::optional<std::string> payload;
};

class ServidorDeTeste {
public:
    explicit ServidorDeTeste(school::ConfigServidor config = {})
    {
        if (config.conteudo.empty())
            config.conteudo = pasta_fixtures() / "content";
        if (config.midia.empty())
            config.midia = pasta_temporaria("media");
        config.certificado = pasta_certificados() / "server.crt";
        config.chave = pasta_certificados() / "server.key";
        config.host = "127.0.0.1";
        config.porta = 0;
        m_servidor = std::make_unique<school::Servidor>(config);
        std::string erro;
        if (!m_servidor->iniciar(erro))
            throw std::runtime_error(erro);
        m_thread = std::thread([this] { m_servidor->executar(); });
    }

    ~ServidorDeTeste()
    {
        // stop() only takes effect once the accept loop runs; wait for it.
        m_cliente.reset();
        m_servidor->parar();
        m_thread.join();
    }

    school::Servidor& servidor() { return *m_servidor; }
    int porta() const { return m_servidor->porta(); }

    // GET of an already percent-encoded target, sent as written.
    Resposta get(const std::string& alvo)
    {
        if (!m_cliente) {
            m_cliente = std::make_unique<httplib::SSLClient>("127.0.0.1", porta());
            m_cliente->set_ca_cert_path((pasta_certificados() / "ca.crt").c_str());
            m_cliente->enable_server_certificate_verification(true);
            m_cliente->set_url_encode(false);
            m_cliente->set_keep_alive(true);
        }
        Resposta r;
        auto res = m_cliente->Get(alvo.c_str());
        if (!res) {
            m_cliente.reset();
            return r;
        }
        r.status = res->status;
        r.corpo = res->body;
        r.tipo = res->get_header_value("Content-Type");
        r.payload = aula::testing::payload(res->body);
        return r;
    }

    // A command on the production address; `resto` is "name&key=value..."
    // with values already percent-encoded.
    Resposta comando(const std::string& resto, const std::string& base = "/nimbozerkonew/")
    {
        return get(base + "ws/executa.aspx?comando=" + resto);
    }

    std::string payload_de(const std::string& resto)
    {
        return comando(resto).payload.value_or("<no payload>");
    }

private:
    std::unique_ptr<school::Servidor> m_servidor;
    std::thread m_thread;
    std::unique_ptr<httplib::SSLClient> m_cliente;
};

// Percent-encodes a query value the way the app does: letters, digits and
// "-_.~" stay, everything else becomes %XX of its UTF-8 bytes.
inline std::string codificar(const std::string& v)
{
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : v) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += d[c >> 4];
            out += d[c & 15];
        }
    }
    return out;
}

}   // namespace aula::testing

namespace aula::testing {

// Removes this program's temporary folders once every test has run.
class LimpezaTemporaria : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(pasta_temporaria("").parent_path(), ec);
    }
};

}   // namespace aula::testing
