#include "school/AppWeb.h"

#include <httplib.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace aula::school {
namespace {

std::string tipo_de(const std::string& nome)
{
    struct Tipo {
        const char* fim;
        const char* tipo;
    };
    static const Tipo tipos[] = {
        { ".html", "text/html; charset=utf-8" },
        { ".js", "application/javascript; charset=utf-8" },
        { ".wasm", "application/wasm" },
        { ".data", "application/octet-stream" },
        { ".webmanifest", "application/manifest+json" },
        { ".png", "image/png" },
        { ".json", "application/json" },
    };
    for (const auto& t : tipos)
        if (nome.size() >= std::strlen(t.fim) && nome.compare(nome.size() - std::strlen(t.fim), std::string::npos, t.fim) == 0)
            return t.tipo;
    return "application/octet-stream";
}

bool ler(const std::filesystem::path& p, std::string& out)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}   // namespace

int servir_app(const std::filesystem::path& pasta, const std::string& caminho, const httplib::Request& req,
    httplib::Response& res)
{
    if (caminho == "/app") {
        res.set_redirect("/app/");
        return 302;
    }
    std::string nome = caminho.substr(k_app.size());
    if (nome.empty())
        nome = "index.html";
    // One flat folder: a name is letters, digits, '.', '-' and '_', and no
    // name leads out of it.
    static const std::regex k_nome("[A-Za-z0-9_-][A-Za-z0-9._-]*");
    if (pasta.empty() || !std::regex_match(nome, k_nome) || nome.find("..") != std::string::npos || nome.ends_with(".gz"))
        return 404;
    std::filesystem::path arquivo = pasta / nome;
    std::error_code ec;
    // A link could lead out of the folder: only plain files are served.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(arquivo, ec)))
        return 404;

    std::string corpo;
    bool gzip = false;
    // The server compresses text/* replies itself where the client takes it;
    // the rest goes out as its gzip copy.
    std::string tipo = tipo_de(nome);
    if (!tipo.starts_with("text/") && req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
        auto gz = arquivo;
        gz += ".gz";
        gzip = std::filesystem::is_regular_file(std::filesystem::symlink_status(gz, ec)) && ler(gz, corpo);
    }
    if (!gzip && !ler(arquivo, corpo))
        return 404;
    if (gzip)
        res.set_header("Content-Encoding", "gzip");
    res.set_header("Vary", "Accept-Encoding");
    // name.<12 hex>.ext never changes; the page, the manifest and the
    // service worker are asked for again each time.
    static const std::regex k_com_hash(".*\\.[0-9a-f]{12}\\.[a-z]+");
    res.set_header("Cache-Control", std::regex_match(nome, k_com_hash) ? "public, max-age=31536000, immutable" : "no-cache");
    res.set_content(corpo, tipo);
    return 200;
}

}   // namespace aula::school
