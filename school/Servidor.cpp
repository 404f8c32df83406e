// The stand-in server's transport: loading, the HTTPS listener, the routing
// of one request (fault rules, commands, media, the web build, the fixed
// pages) and the request log. The commands are in Comandos.cpp, the content
// checks in Checagem.cpp.
#include "school/Servidor.h"

#include "school/AppWeb.h"
#include "school/Requisicao.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/ssl.h>

#include <csignal>
#include <sys/socket.h>
#include <thread>

namespace aula::school {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* const k_prefixos[] = { "/nimbozerkonew/", "/nimbozerko30/" };
const std::string k_comando = "ws/executa.aspx";
const std::string k_midia = "NimboQR/NovoQR/";
const std::string k_portal = "/plx/infrastructure/aluno_index.html";
const std::string k_conectividade = "/conectividade";

std::string tipo_midia(const fs::path& arquivo)
{
    std::string ext = arquivo.extension().string();
    // tolower is undefined for negative values, hence the cast through unsigned char.
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".mp3")
        return "audio/mpeg";
    if (ext == ".jpg" || ext == ".jpeg")
        return "image/jpeg";
    if (ext == ".png")
        return "image/png";
    return "application/octet-stream";
}

}   // namespace

Servidor::Servidor(ConfigServidor config)
    : m_config(std::move(config))
{
    // Filled in once here, so atender() can call dormir without testing it.
    if (!m_config.dormir)
        m_config.dormir = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
}

// Defined here because the header only forward-declares httplib::SSLServer, and unique_ptr needs
// the complete type to delete it.
Servidor::~Servidor() = default;

// Needs carregar() to have run first, since it looks at the resolved media root and the loaded
// catalogue.
std::vector<std::string> Servidor::avisos() const
{
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(m_raizMidia, ec))
        out.push_back(m_config.midia.string() + ": the media folder does not exist; every media request answers 404");
    for (const auto& l : m_catalogo.livros()) {
        auto a = avisos_livro(l);
        out.insert(out.end(), a.begin(), a.end());
    }
    return out;
}

bool Servidor::carregar(std::string& erro)
{
    if (!m_catalogo.carregar(m_config.conteudo, erro))
        return false;
    // A missing media folder only makes every media request a 404; the
    // media may be rendered after the server is up.
    std::error_code ec;
    // midia() compares resolved paths against this root, so it must be absolute and free of links
    // itself. The weak form accepts a folder that does not exist yet.
    m_raizMidia = fs::weakly_canonical(fs::absolute(m_config.midia, ec), ec);
    if (!m_estado.abrir(m_config.estado, erro))
        return false;
    if (!m_config.falhas.empty() && !m_falhas.abrir(m_config.falhas, erro))
        return false;
    if (!m_config.logRequisicoes.empty()) {
        m_log.open(m_config.logRequisicoes, std::ios::app);
        if (!m_log) {
            erro = m_config.logRequisicoes.string() + ": cannot be written";
            return false;
        }
    }
    return true;
}

bool Servidor::iniciar(std::string& erro)
{
    // A client that goes away mid-reply must not kill the server.
    std::signal(SIGPIPE, SIG_IGN);

    if (!carregar(erro))
        return false;
    m_http = std::make_unique<httplib::SSLServer>(m_config.certificado.c_str(), m_config.chave.c_str());
    if (!m_http->is_valid()) {
        erro = "cannot use the certificate " + m_config.certificado.string() + " with the key " + m_config.chave.string();
        return false;
    }
    // Vigia starts a deadline when a handshake begins, the request handler below clears it, and
    // the logger starts it again once a reply has gone out. It must be installed before the port
    // is served, or early connections would go unwatched.
    m_vigia = std::make_unique<Vigia>(m_config.prazoPedido);
    m_vigia->instalar(m_http->ssl_context());
    m_http->set_logger([this](const httplib::Request& req, const httplib::Response&) {
        m_vigia->resposta_enviada(req.remote_addr, req.remote_port);
    });
    int n = m_config.threads;
    // httplib takes ownership of the pool. The lambda copies n, so it does not depend on this
    // function's locals.
    m_http->new_task_queue = [n] { return new httplib::ThreadPool(static_cast<std::size_t>(n)); };
    m_http->set_tcp_nodelay(true);
    // httplib closes a kept-alive connection after this many requests; the high count spares a
    // long session new TLS handshakes.
    m_http->set_keep_alive_max_count(1000000);
    // One catch-all pattern hands the routing to atender(), which also works without a listener.
    m_http->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        m_vigia->pedido_lido(req.remote_addr, req.remote_port);
        atender(req, res);
    });

    if (m_config.porta == 0) {
        m_porta = m_http->bind_to_any_port(m_config.host);
    } else {
        // A failed bind becomes -1, as bind_to_any_port() reports it, so a single test below
        // covers both cases.
        m_porta = m_http->bind_to_port(m_config.host, m_config.porta) ? m_config.porta : -1;
    }
    if (m_porta <= 0) {
        erro = "cannot listen on " + m_config.host + ":" + std::to_string(m_config.porta);
        return false;
    }
    return true;
}

void Servidor::executar()
{
    // The order matters: this flag is set before m_parado is read, while parar() sets m_parado
    // before reading this flag. Whichever thread comes first, either the listener is never started
    // or parar() sees it coming and waits. m_parado is not reset, so a stopped object does not
    // serve again.
    m_executando = true;
    if (!m_parado)
        m_http->listen_after_bind();
    m_executando = false;
}

void Servidor::parar()
{
    m_parado = true;
    if (!m_http)
        return;
    // The server's stop() does nothing until its accept loop runs.
    while (m_executando && !m_http->is_running())
        std::this_thread::yield();
    m_http->stop();
}

void Servidor::atender(const httplib::Request& req, httplib::Response& res)
{
    const std::string& caminho = req.path;
    std::string nomeComando;
    std::string resto;
    bool ehComando = false;
    // For "/nimbozerkonew/ws/executa.aspx" the 15 characters of the prefix are cut and resto is
    // "ws/executa.aspx", a command. Outside both prefixes resto stays empty, which rules out
    // commands and media below.
    for (const char* pre : k_prefixos) {
        if (caminho.rfind(pre, 0) == 0) {
            resto = caminho.substr(std::strlen(pre));
            if (resto == k_comando) {
                ehComando = true;
                nomeComando = p(req, "comando");
            }
            break;
        }
    }

    // Faults come before routing, so a rule can hit any path, even one that would be a 404. A rule
    // with only a delay waits and then falls through to the normal answer.
    if (auto f = m_falhas.para(caminho, nomeComando)) {
        if (f->atraso.count() > 0)
            m_config.dormir(f->atraso);
        // Closing wins over a status or body in the same rule. Status 0 in the log marks a request
        // that got no reply.
        if (f->fechar) {
            registrar(req, nomeComando, 0);
            // Shut the socket under the TLS session: the client sees the
            // connection end with no reply at all.
            if (req.ssl)
                ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
            return;
        }
        if (f->status || f->corpo) {
            // A body alone is sent with 200; a status alone, such as 503, gets a small page
            // showing that number.
            res.status = f->status ? f->status : 200;
            res.set_content(f->corpo ? *f->corpo : pagina_simples(std::to_string(res.status), "<h1>" + std::to_string(res.status) + "</h1>"),
                "text/html; charset=utf-8");
            registrar(req, nomeComando, res.status);
            return;
        }
    }

    int status = 404;
    if (ehComando) {
        status = comando(req, nomeComando, res);
    } else if (!resto.empty() && resto.rfind(k_midia, 0) == 0) {
        status = midia(resto.substr(k_midia.size()), res);
    } else if (caminho == "/app" || caminho.rfind(k_app, 0) == 0) {
        status = servir_app(m_config.web, caminho, req, res);
    } else if (caminho == k_conectividade) {
        status = 200;
        res.set_content("ok\n", "text/plain; charset=utf-8");
    } else if (caminho == k_portal) {
        status = 200;
        res.set_content(pagina_simples("Portal do Aluno", "<h1>Portal do Aluno</h1><p>Servidor de demonstração Aula.</p>"),
            "text/html; charset=utf-8");
    }
    // Only an empty 404 gets the plain page, so a handler that wrote its own 404 text keeps it.
    if (status == 404 && res.body.empty())
        res.set_content(pagina_simples("404", "<h1>404</h1>"), "text/html; charset=utf-8");
    res.status = status;
    registrar(req, nomeComando, status);
}

int Servidor::midia(const std::string& relativo, httplib::Response& res)
{
    // Only plain names below the media folder: no "..", no ".", no empty
    // components, no absolute parts, no NUL.
    fs::path rel;
    std::size_t i = 0;
    // The test is <= so that an empty last component is seen too: for "Livro/" the second pass
    // starts at 6, the size, finds an empty part and answers 404. An empty path fails the same
    // way.
    while (i <= relativo.size()) {
        std::size_t j = relativo.find('/', i);
        if (j == std::string::npos)
            j = relativo.size();
        std::string parte = relativo.substr(i, j - i);
        if (parte.empty() || parte == "." || parte == ".." || parte.find('\\') != std::string::npos || parte.find('\0') != std::string::npos)
            return 404;
        rel /= parte;
        i = j + 1;
    }
    std::error_code ec;
    fs::path alvo = fs::weakly_canonical(m_raizMidia / rel, ec);
    if (ec)
        return 404;
    // Symbolic links must not lead out of the folder either.
    auto [fim, _] = std::mismatch(m_raizMidia.begin(), m_raizMidia.end(), alvo.begin(), alvo.end());
    if (fim != m_raizMidia.end() || !fs::is_regular_file(alvo, ec))
        return 404;
    std::ifstream in(alvo, std::ios::binary);
    if (!in)
        return 404;
    // The whole file is held in memory for the reply; an empty file is still a 200.
    std::string dados((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    res.set_content(dados, tipo_midia(alvo).c_str());
    return 200;
}

void Servidor::registrar(const httplib::Request& req, const std::string& nomeComando, int status)
{
    // The log is open only when a path was configured, so without one no line is built.
    if (!m_log.is_open())
        return;
    json linha;
    linha["path"] = req.path;
    linha["command"] = nomeComando.empty() ? json(nullptr) : json(nomeComando);
    json params = json::object();
    for (const auto& [k, v] : req.params) {
        // The command has its own field, and a repeated parameter keeps only its first value.
        if (k == "comando" || params.contains(k))
            continue;
        // Passwords and unit login codes are secrets.
        params[k] = (k == "senha" || k == "codigo") ? std::string("***") : v;
    }
    linha["params"] = params;
    linha["status"] = status;
    if (status == 0)
        linha["closed"] = true;
    // Request text may hold invalid UTF-8, on which dump() would throw by default; the replace
    // handler writes a substitute character instead. Indent -1 keeps the record on one line.
    std::string texto = linha.dump(-1, ' ', false, json::error_handler_t::replace);
    // The line is built before locking, so threads wait only for the write and their lines do not
    // mix.
    std::lock_guard lock(m_mutexLog);
    m_log << texto << '\n';
    // Flushing each line lets a reader follow the log while the server runs.
    m_log.flush();
}

}   // namespace aula::school
