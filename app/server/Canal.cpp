// The school server channel (ControleInfos): command addresses with their
// values encoded, the reply framing, one GET with its size cap, and what a
// failure tells the debug log.
#include "app/server/ControleInfos.h"

#include "engine/Engine.h"

#include <algorithm>
#include <memory>

namespace app {

std::string ControleInfos::CodificaValor(std::string_view valor)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(valor.size() * 3);
    for (unsigned char c : valor) {
        bool livre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.' || c == '~';
        if (livre) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ControleInfos::MontaComando(std::string_view comando, std::initializer_list<Parametro> parametros)
{
    std::string url = UrlComando();
    url += comando;
    for (const auto& [chave, valor] : parametros) {
        url += '&';
        url += chave;
        url += '=';
        url += CodificaValor(valor);
    }
    return url;
}

std::optional<std::string> ControleInfos::RecortaPayload(std::string_view pagina)
{
    // What the server's pages have always meant: after the first marker, up
    // to a '<', a '^' or another marker. A '^' is never read as a marker: one
    // in a page without the marker (an error page, garbage) made it pass for
    // a reply, one before the marker gave the text before it.
    static const std::string_view marcador = "\"Label1\">";
    size_t i = pagina.find(marcador);
    if (i == std::string_view::npos)
        return std::nullopt;
    std::string_view resto = pagina.substr(i + marcador.size());
    return std::string(resto.substr(0, std::min({ resto.find('<'), resto.find('^'), resto.find(marcador) })));
}

std::string ControleInfos::TextoErro(const engine::HttpReply& r, const std::string& url)
{
    std::string texto = r.network_error ? r.error : "HTTP " + std::to_string(r.status);
    if (texto.empty())
        texto = "falha de rede";
    // A transport may quote the address; it can carry a password.
    for (size_t p; !url.empty() && (p = texto.find(url)) != std::string::npos;)
        texto.replace(p, url.size(), "<comando>");
    if (auto q = url.find('?'); q != std::string::npos) {
        std::string consulta = url.substr(q);
        for (size_t p; (p = texto.find(consulta)) != std::string::npos;)
            texto.replace(p, consulta.size(), "?<comando>");
    }
    return texto;
}

engine::Task<engine::HttpReply> ControleInfos::EnviarComando(std::string url, size_t limite)
{
    engine::Http* http = nullptr;
    if (auto* e = engine::Engine::current_or_null())
        http = e->services().http;
    if (!http) {
        engine::HttpReply falha;
        falha.network_error = true;
        falha.error = "sem transporte HTTP";
        co_return falha;
    }
    auto pedido = std::make_shared<engine::Http::RequestId>(0);
    engine::WaitResult<engine::HttpReply> espera(
        [http, url, pedido](engine::WaitResult<engine::HttpReply>::Deliver entrega) { *pedido = http->get(url, std::move(entrega)); },
        [http, pedido] { http->cancel(*pedido); });
    engine::HttpReply resposta = co_await espera;
    // The transport holds no reply beyond its own cap; a command's page is
    // held to less.
    if (!resposta.network_error && resposta.body.size() > limite) {
        engine::HttpReply falha;
        falha.network_error = true;
        falha.error = "resposta maior que " + std::to_string(limite) + " bytes";
        co_return falha;
    }
    co_return resposta;
}

}   // namespace app
