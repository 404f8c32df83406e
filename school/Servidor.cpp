#include "school/Servidor.h"

#include "common/content/TextosCabem.h"
#include "engine/Components.h"
#include "school/AppWeb.h"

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

std::optional<std::string> parametro(const httplib::Request& req, const char* chave)
{
    auto it = req.params.find(chave);
    if (it == req.params.end())
        return std::nullopt;
    return it->second;
}

std::string p(const httplib::Request& req, const char* chave)
{
    return parametro(req, chave).value_or("");
}

// Values echoed back by pegaRegistros come from clients; characters that
// would break the reply or its separators travel percent-encoded.
std::string protegido(const std::string& v)
{
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : v) {
        if (c == '%' || c == '*' || c == '|' || c == '#' || c == '<' || c == '>' || c == '^' || c == '&' || c == '$' || c < 0x20) {
            out += '%';
            out += d[c >> 4];
            out += d[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string tipo_midia(const fs::path& arquivo)
{
    std::string ext = arquivo.extension().string();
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

std::string pagina_simples(const std::string& titulo, const std::string& corpo)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + titulo + "</title></head><body>" + corpo + "</body></html>\n";
}

const std::string k_tabelaSubLicao[21] = { "", "Lesson 1-1", "Lesson 1-2", "Lesson 2-1", "Lesson 2-2", "Lesson 3-1",
    "Lesson 3-2", "Lesson 4-1", "Lesson 4-2", "Lesson 5-1", "Lesson 5-2", "Lesson 6-1", "Lesson 6-2", "Lesson 7-1",
    "Lesson 7-2", "Lesson 8-1", "Lesson 8-2", "Lesson 9-1", "Lesson 9-2", "Lesson 10-1", "Lesson 10-2" };

} // namespace

std::string pagina_payload(const std::string& payload)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>executa</title></head><body>"
           "<form method=\"post\" action=\"executa.aspx\" id=\"form1\"><span id=\"Label1\">"
        + payload + "</span></form></body></html>\n";
}

bool legenda_seleciona(const std::string& id, const std::string& lesson, const std::string& n)
{
    if (id == "53" || id == "55")
        return (n == "11" && lesson == "Checkpoint 1") || (n == "12" && lesson == "Checkpoint 2") || lesson == "Lesson " + n;
    if (id == "57" || id == "58") {
        int k = n.size() <= 2 ? std::atoi(n.c_str()) : -1;
        return k >= 1 && k <= 20 && lesson == k_tabelaSubLicao[k];
    }
    if (id == "56" || id == "59" || id == "68")
        return lesson == "Lección " + n;
    return lesson == "Lesson " + n;
}

std::vector<std::string> avisos_livro(const Livro& livro)
{
    std::vector<std::string> out;
    const auto& info = livro.info;
    for (std::size_t a = 0; a < info.ListaLesson.size(); ++a) {
        const auto& l = info.ListaLesson[a];
        if (!legenda_seleciona(info.ID, l.Lesson, l.NumeroLesson))
            out.push_back(livro.arquivo.string() + ": activity " + std::to_string(a) + " (Codigo_str \"" + l.Codigo_str
                + "\"): key \"Lesson\": \"" + l.Lesson + "\" does not select lesson number " + l.NumeroLesson
                + " in book " + info.ID + "; the app would open this code with no questions");
    }
    return out;
}

int checar_arquivo(const fs::path& arquivo, std::ostream& out, std::ostream& err)
{
    Livro livro;
    std::string erro;
    if (!montar_livro(arquivo, livro, erro)) {
        err << "error: " << erro << '\n';
        return 1;
    }
    const auto& info = livro.info;
    out << "book " << info.ID << " \"" << info.Livro << "\": " << info.ListaLesson.size() << " activities, "
        << livro.registros.size() << " records\n";
    out << "adm_pega_livros entry: " << info.ID << '|' << info.Livro << '\n';
    for (std::size_t a = 0; a < info.ListaLesson.size(); ++a) {
        const auto& l = info.ListaLesson[a];
        out << "\nactivity " << a << ": type " << l.Tipo << ", typed code \"" << l.Codigo_str << "\", QR code \""
            << l.Codigo_num << "\", \"" << l.Lesson << "\" (lesson number " << l.NumeroLesson << ")\n";
        out << "  pegaDadosQR: " << l.Tipo << '#' << info.ID << '#' << l.Codigo_str << '#' << l.Codigo_num << '#'
            << l.Lesson << '#' << l.Titulo << '\n';
        for (std::size_t idx : livro.indice[a])
            out << "  record: " << livro.registros[idx] << '\n';
    }
    for (const auto& w : avisos_livro(livro))
        err << "warning: " << w << '\n';
    // The server has no font: the advance widths of DejaVu Sans stand in.
    auto estimada = [](const std::string& t, float px, bool negrito) {
        return engine::Vec2 { content::LarguraEstimada(t, px, negrito), px * content::k_altura_linha };
    };
    auto cortar = [&](const std::string& texto, const content::CaixaTexto& c) {
        return engine::fit_text(texto, { c.largura, c.altura, c.tamanho, c.minimo, true, c.negrito }, estimada).cut;
    };
    for (const auto& w : content::AvisosTextos(info, livro.arquivo.string(), cortar))
        err << "warning: " << w << '\n';
    return 0;
}

Servidor::Servidor(ConfigServidor config)
    : m_config(std::move(config))
{
    if (!m_config.dormir)
        m_config.dormir = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
}

Servidor::~Servidor() = default;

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
    m_vigia = std::make_unique<Vigia>(m_config.prazoPedido);
    m_vigia->instalar(m_http->ssl_context());
    m_http->set_logger([this](const httplib::Request& req, const httplib::Response&) {
        m_vigia->resposta_enviada(req.remote_addr, req.remote_port);
    });
    int n = m_config.threads;
    m_http->new_task_queue = [n] { return new httplib::ThreadPool(static_cast<std::size_t>(n)); };
    m_http->set_tcp_nodelay(true);
    m_http->set_keep_alive_max_count(1000000);
    m_http->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        m_vigia->pedido_lido(req.remote_addr, req.remote_port);
        atender(req, res);
    });

    if (m_config.porta == 0) {
        m_porta = m_http->bind_to_any_port(m_config.host);
    } else {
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

    if (auto f = m_falhas.para(caminho, nomeComando)) {
        if (f->atraso.count() > 0)
            m_config.dormir(f->atraso);
        if (f->fechar) {
            registrar(req, nomeComando, 0);
            // Shut the socket under the TLS session: the client sees the
            // connection end with no reply at all.
            if (req.ssl)
                ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
            return;
        }
        if (f->status || f->corpo) {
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
    if (status == 404 && res.body.empty())
        res.set_content(pagina_simples("404", "<h1>404</h1>"), "text/html; charset=utf-8");
    res.status = status;
    registrar(req, nomeComando, status);
}

int Servidor::comando(const httplib::Request& req, const std::string& nome, httplib::Response& res)
{
    std::string payload;
    if (nome == "login_mobile")
        payload = login_mobile(req);
    else if (nome == "login_unidade")
        payload = login_unidade(req);
    else if (nome == "login")
        payload = login(req);
    else if (nome == "envia_email")
        payload = envia_email(req);
    else if (nome == "pegaDadosQR")
        payload = pega_dados_qr(req);
    else if (nome == "pegaAtvsLivro")
        payload = pega_atvs_livro(req);
    else if (nome == "adm_pega_livros")
        payload = adm_pega_livros();
    else if (nome == "registraAtvQR")
        payload = registra_atv_qr(req);
    else if (nome == "trabalho_aluno")
        payload = trabalho_aluno(req);
    else if (nome == "pegaRegistros")
        payload = pega_registros(req);
    else {
        res.set_content(pagina_simples("400", "<h1>unknown command</h1>"), "text/html; charset=utf-8");
        return 400;
    }
    res.set_content(pagina_payload(payload), "text/html; charset=utf-8");
    return 200;
}

int Servidor::midia(const std::string& relativo, httplib::Response& res)
{
    // Only plain names below the media folder: no "..", no ".", no empty
    // components, no absolute parts, no NUL.
    fs::path rel;
    std::size_t i = 0;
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
    std::string dados((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    res.set_content(std::move(dados), tipo_midia(alvo).c_str());
    return 200;
}

void Servidor::registrar(const httplib::Request& req, const std::string& nomeComando, int status)
{
    if (!m_log.is_open())
        return;
    json linha;
    linha["path"] = req.path;
    linha["command"] = nomeComando.empty() ? json(nullptr) : json(nomeComando);
    json params = json::object();
    for (const auto& [k, v] : req.params) {
        if (k == "comando" || params.contains(k))
            continue;
        // Passwords and unit login codes are secrets.
        params[k] = (k == "senha" || k == "codigo") ? std::string("***") : v;
    }
    linha["params"] = params;
    linha["status"] = status;
    if (status == 0)
        linha["closed"] = true;
    std::string texto = linha.dump(-1, ' ', false, json::error_handler_t::replace);
    std::lock_guard lock(m_mutexLog);
    m_log << texto << '\n';
    m_log.flush();
}

// --- login ------------------------------------------------------------------

namespace {

std::string registro_usuario(const Catalogo& cat, const Usuario& u, const std::vector<const UnidadeUsuario*>& unidades)
{
    std::string r = u.id + "*" + (u.aluno ? "N" : "S") + "*" + u.nome + "*" + u.kdu + "*";
    if (!u.aluno)
        return r;
    std::vector<std::string> vistos;
    for (const auto* un : unidades) {
        for (const auto& id : un->livros) {
            if (std::find(vistos.begin(), vistos.end(), id) != vistos.end())
                continue;
            if (!vistos.empty())
                r += '#';
            vistos.push_back(id);
            r += id + "|" + cat.livro(id)->info.Livro;
        }
    }
    return r;
}

std::vector<const UnidadeUsuario*> todas(const Usuario& u)
{
    std::vector<const UnidadeUsuario*> out;
    for (const auto& un : u.unidades)
        out.push_back(&un);
    return out;
}

} // namespace

const Usuario* Servidor::autenticar(const httplib::Request& req)
{
    auto kdu = parametro(req, "usuario");
    auto senha = parametro(req, "senha");
    const Usuario* u = kdu ? m_catalogo.usuario_por_kdu(*kdu) : nullptr;
    // An unknown KDU costs as much as a wrong password.
    bool ok = confere_senha(u ? u->senha : m_catalogo.hash_ficticio(), senha.value_or(""));
    return (u && senha && ok) ? u : nullptr;
}

std::string Servidor::login_mobile(const httplib::Request& req)
{
    const Usuario* u = autenticar(req);
    if (!u)
        return "0";
    if (u->unidades.size() <= 1)
        return registro_usuario(m_catalogo, *u, todas(*u));

    // Several units: the unit code in the list is a one-off secret bound to
    // this user and unit, since "login_unidade" carries no password.
    std::string r = "Unidades";
    std::lock_guard lock(m_mutexUnidades);
    auto agora = std::chrono::steady_clock::now();
    std::erase_if(m_codigosUnidade, [&](const auto& e) { return e.second.validade <= agora; });
    for (const auto& un : u->unidades) {
        std::string codigo = token_aleatorio();
        m_codigosUnidade[codigo] = { u->id, un.id, agora + m_config.validadeUnidade };
        r += "*" + un.id + "|" + m_catalogo.unidade(un.id)->nome + "|" + codigo;
    }
    return r;
}

std::string Servidor::login_unidade(const httplib::Request& req)
{
    std::string idUnidade = p(req, "idUnidade");
    std::string codigo = p(req, "codigo");
    CodigoUnidade c;
    {
        std::lock_guard lock(m_mutexUnidades);
        auto it = m_codigosUnidade.find(codigo);
        if (it == m_codigosUnidade.end() || it->second.validade <= std::chrono::steady_clock::now() || it->second.idUnidade != idUnidade)
            return "0";
        c = it->second;
    }
    const Usuario* u = m_catalogo.usuario_por_id(c.idUsuario);
    if (!u)
        return "0";
    for (const auto& un : u->unidades) {
        if (un.id == idUnidade)
            return registro_usuario(m_catalogo, *u, { &un });
    }
    return "0";
}

std::string Servidor::login(const httplib::Request& req)
{
    const Usuario* u = autenticar(req);
    return u ? registro_usuario(m_catalogo, *u, todas(*u)) : "0";
}

std::string Servidor::envia_email(const httplib::Request& req)
{
    const Usuario* u = m_catalogo.usuario_por_email(p(req, "email"));
    if (!u)
        return "0";
    // The server holds no clear password, so the message can carry none.
    EmailSaida e;
    e.para = u->email;
    e.assunto = "Aula: recuperação de senha";
    e.corpo = "Olá, " + u->nome + ".\n\nRecebemos um pedido de recuperação de senha para o KDU " + u->kdu
        + ".\nPara definir uma nova senha, procure a secretaria da sua unidade.\n";
    return m_estado.enviar(e) ? "1" : "0";
}

// --- books ------------------------------------------------------------------

std::string Servidor::pega_dados_qr(const httplib::Request& req)
{
    std::string modo = p(req, "modCodQR");
    std::string cod = p(req, "cod");
    std::optional<CodigoLivro> c;
    if (modo == "codigo_num")
        c = m_catalogo.codigo_num(cod);
    else if (modo == "codigo_str")
        c = m_catalogo.codigo_str(cod);
    if (!c)
        return "0";
    const auto& l = c->livro->info.ListaLesson[c->atividade];
    return l.Tipo + "#" + c->livro->info.ID + "#" + l.Codigo_str + "#" + l.Codigo_num + "#" + l.Lesson + "#" + l.Titulo;
}

std::string Servidor::pega_atvs_livro(const httplib::Request& req)
{
    const Livro* l = m_catalogo.livro(p(req, "idLivro"));
    if (!l)
        return "0";
    std::string r;
    for (std::size_t i = 0; i < l->registros.size(); ++i) {
        if (i)
            r += "$$";
        r += l->registros[i];
    }
    return r;
}

std::string Servidor::adm_pega_livros()
{
    std::string r;
    for (const auto& l : m_catalogo.livros()) {
        if (!r.empty())
            r += '*';
        r += l.info.ID + "|" + l.info.Livro;
    }
    return r;
}

// --- uploads ----------------------------------------------------------------

std::string Servidor::registra_atv_qr(const httplib::Request& req)
{
    RegistroQuestao r { p(req, "idAluno"), "", p(req, "idDadosJogos"), p(req, "acerto") };
    if (!m_catalogo.usuario_por_id(r.idAluno) || (r.acerto != "S" && r.acerto != "N"))
        return "0";
    if (r.idDadosJogos.empty() || r.idDadosJogos.size() > 12 || r.idDadosJogos.find_first_not_of("0123456789") != std::string::npos)
        return "0";
    r.idLivro = m_catalogo.livro_da_questao(std::stoll(r.idDadosJogos));
    if (r.idLivro.empty())
        return "0";
    return m_estado.registrar(r) ? "1" : "0";
}

std::string Servidor::trabalho_aluno(const httplib::Request& req)
{
    RelatorioAtividade r { p(req, "id_aluno"), p(req, "trabalho"), p(req, "livro"), p(req, "score"), p(req, "hini"),
        p(req, "hfim"), p(req, "nivel") };
    if (!m_catalogo.usuario_por_id(r.idAluno) || r.livro.empty() || r.score.empty())
        return "0";
    return m_estado.registrar(r) ? "1" : "0";
}

std::string Servidor::pega_registros(const httplib::Request& req)
{
    std::string idLivro = p(req, "idLivro");
    std::string idAluno = p(req, "idAluno");
    const Livro* l = m_catalogo.livro(idLivro);
    if (!l || !m_catalogo.usuario_por_id(idAluno))
        return "0";
    std::string r;
    auto add = [&](const std::string& e) {
        if (!r.empty())
            r += '*';
        r += e;
    };
    for (const auto& q : m_estado.questoes(idLivro, idAluno))
        add("Q|" + protegido(q.idDadosJogos) + "|" + protegido(q.acerto));
    for (const auto& t : m_estado.relatorios(l->info.Livro, idAluno))
        add("T|" + protegido(t.score) + "|" + protegido(t.hini) + "|" + protegido(t.hfim) + "|" + protegido(t.nivel));
    return r.empty() ? "0" : r;
}

} // namespace aula::school
