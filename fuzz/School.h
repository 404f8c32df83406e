// The stand-in server in process: its catalogue loaded from a folder, and
// requests built from a request target as its HTTP layer decodes them.
#pragma once

#include "fuzz/Harness.h"
#include "school/Servidor.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fuzz {

namespace fs = std::filesystem;

// A folder of this process for one target's files.
inline fs::path scratch(const std::string& name)
{
    fs::path d = fs::temp_directory_path() / ("aula-fuzz-" + std::to_string(::getpid())) / name;
    fs::create_directories(d);
    return d;
}

inline void write_file(const fs::path& f, std::string_view text)
{
    fs::create_directories(f.parent_path());
    std::ofstream(f, std::ios::binary | std::ios::trunc) << text;
}

// "/path?query" as the server's HTTP layer hands it to the handler.
inline httplib::Request request(const std::string& target)
{
    httplib::Request req;
    req.method = "GET";
    req.target = target;
    auto q = target.find('?');
    req.path = httplib::detail::decode_url(target.substr(0, q), false);
    if (q != std::string::npos)
        httplib::detail::parse_query_text(target.substr(q + 1), req.params);
    return req;
}

// A server on the content of `dir` (books/*.json and users.json), in memory.
inline std::unique_ptr<aula::school::Servidor> server(const fs::path& dir, std::string* erro)
{
    aula::school::ConfigServidor c;
    c.conteudo = dir;
    c.midia = dir / "media";
    c.dormir = [](std::chrono::milliseconds) {};
    auto s = std::make_unique<aula::school::Servidor>(c);
    std::string e;
    if (!s->carregar(e)) {
        if (erro)
            *erro = e;
        return nullptr;
    }
    return s;
}

struct Reply {
    int status;
    std::string body;
};

inline Reply get(aula::school::Servidor& s, const std::string& target)
{
    auto req = request(target);
    httplib::Response res;
    s.atender(req, res);
    return { res.status, res.body };
}

// A command of the production channel; values percent-encoded as the app does.
inline std::string command(const std::string& name, std::initializer_list<std::pair<std::string_view, std::string_view>> params = {})
{
    std::string t = "/nimbozerkonew/ws/executa.aspx?comando=" + name;
    for (auto& [k, v] : params)
        t += "&" + std::string(k) + "=" + app::ControleInfos::CodificaValor(v);
    return t;
}

}   // namespace fuzz

namespace fuzz {

// The app's transport answered by an in-process server: the address's
// target goes to atender(), the reply comes back on the next poll.
class ServerHttp : public QueuedHttp {
public:
    explicit ServerHttp(aula::school::Servidor& s)
        : m_server(s)
    {
    }

protected:
    engine::HttpReply reply_for(const std::string& url) override
    {
        engine::HttpReply r;
        auto host = url.find("://");
        auto slash = host == std::string::npos ? std::string::npos : url.find('/', host + 3);
        if (slash == std::string::npos) {
            r.network_error = true;
            r.error = "no host";
            return r;
        }
        auto reply = fuzz::get(m_server, url.substr(slash));
        r.status = reply.status;
        r.body = std::move(reply.body);
        return r;
    }

private:
    aula::school::Servidor& m_server;
};

// The demo books and users (cheap hashes of the demo passwords) in a server
// of this process, media from the build's demo folder.
inline aula::school::Servidor& demo_server()
{
    static std::unique_ptr<aula::school::Servidor> s = [] {
        auto dir = scratch("server");
        fs::remove_all(dir / "books");
        fs::copy(fs::path(AULA_SOURCE_DIR) / "content" / "books", dir / "books");
        fs::copy_file(fs::path(AULA_SOURCE_DIR) / "fuzz" / "content" / "users.json", dir / "users.json",
            fs::copy_options::overwrite_existing);
        aula::school::ConfigServidor c;
        c.conteudo = dir;
        c.midia = fs::path(AULA_BINARY_DIR) / "demo" / "media";
        c.logRequisicoes = dir / "requests.log";
        c.dormir = [](std::chrono::milliseconds) {};
        auto srv = std::make_unique<aula::school::Servidor>(c);
        std::string erro;
        if (!srv->carregar(erro)) {
            std::fprintf(stderr, "demo server: %s\n", erro.c_str());
            std::abort();
        }
        return srv;
    }();
    return *s;
}

}   // namespace fuzz
