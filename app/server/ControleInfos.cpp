#include "app/server/ControleInfos.h"
#include "app/server/FilaEnvio.h"

#include "app/AppConfig.h"
#include "app/server/LeituraSalva.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace app {

// ---------------------------------------------------------------- settings
std::string ControleInfos::UrlNimbo() { return settings().production + "/nimbozerkonew/ws/executa.aspx?comando="; }
std::string ControleInfos::UrlNimboHomolog() { return settings().staging + "/nimbozerko30/ws/executa.aspx?comando="; }
std::string ControleInfos::UrlDownloadNimbo() { return settings().production + "/nimbozerkonew/NimboQR/NovoQR/"; }
std::string ControleInfos::UrlDownloadNimboHomolog() { return settings().staging + "/nimbozerko30/NimboQR/NovoQR/"; }
bool ControleInfos::Homolog() { return settings().homolog; }
std::string ControleInfos::UrlComando() { return Homolog() ? UrlNimboHomolog() : UrlNimbo(); }
std::string ControleInfos::UrlDownload() { return Homolog() ? UrlDownloadNimboHomolog() : UrlDownloadNimbo(); }

void ControleInfos::Debug(const std::string& linha)
{
    auto* e = engine::Engine::current_or_null();
    if (!e)
        return;
    if (linha.size() <= k_limiteLinhaLog) {
        e->log(linha);
        return;
    }
    // A whole reply can be megabytes. Cut between characters, not inside one.
    size_t corte = k_limiteLinhaLog;
    while (corte > 0 && (static_cast<unsigned char>(linha[corte]) & 0xC0) == 0x80)
        --corte;
    e->log(linha.substr(0, corte) + "... (" + std::to_string(linha.size()) + " bytes)");
}

void ControleInfos::ValoresIniciais()
{
    HorasInicio.clear();
    HorasFinal.clear();
    GuardaGO = {};
    StrSave = Save {};
    FilaEnvio::ValoresIniciais();
}

// ---------------------------------------------------------------- commands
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

// ---------------------------------------------------------------- screens
engine::Node* ControleInfos::InstanciaLoading()
{
    std::string erro;
    engine::Node* n = engine::Engine::current().screens().instantiate("Prefabs/CanvasLoading", nullptr, &erro);
    if (!n) {
        Debug("Loading nao criado: " + erro);
        return nullptr;
    }
    GuardaGO = engine::NodeRef(n);
    return n;
}

engine::Node* ControleInfos::InstanciaMsgErro(const std::string& msg)
{
    if (engine::Node* antigo = GuardaGO.get())
        antigo->queue_free();
    std::string erro;
    engine::Node* popup = engine::Engine::current().screens().instantiate("Prefabs/CanvasMsgErro", nullptr, &erro);
    if (!popup) {
        Debug("Popup de erro nao criado: " + erro + " (" + msg + ")");
        return nullptr;
    }
    for (auto& filho : popup->children()) {
        if (filho->name() == "TxtErro") {
            if (auto* t = filho->get<engine::Text>())
                t->set_text(msg);
        } else if (filho->name() == "BtnOk") {
            if (auto* b = filho->get<engine::Button>()) {
                b->on_click.add([] {
                    auto& telas = engine::Engine::current().screens();
                    std::string ativa = telas.active();
                    telas.open(ativa);
                });
            }
        }
    }
    return popup;
}

engine::Task<> ControleInfos::CarregaCena(std::string Cena)
{
    InstanciaLoading();
    co_await engine::wait_seconds(1.0);
    // A screen that does not load leaves this one open (the reason is in the
    // debug log); it must not stay covered by the overlay.
    if (!engine::Engine::current().screens().open(Cena))
        if (engine::Node* overlay = GuardaGO.get())
            overlay->queue_free();
}

engine::Task<bool> ControleInfos::VerificaInternet()
{
    auto pedido = EnviarComando(settings().connectivity);
    engine::HttpReply r = co_await pedido;
    // An HTTP error status still means there is a connection.
    co_return !r.network_error;
}

engine::Task<> ControleInfos::VerificaInternet(std::function<void(bool)> res)
{
    auto verificacao = VerificaInternet();
    bool online = co_await verificacao;
    if (res)
        res(online);
    co_await engine::next_frame();
}

std::string ControleInfos::RatioLabel(double r)
{
    if (r > 2.0)
        return "19.5:9";
    if (r >= 1.87)
        return "18:9";
    if (r >= 1.74)
        return "16:9";
    if (r >= 1.6)
        return "5:3";
    if (r >= 1.5)
        return "3:2";
    return "4:3";
}

std::string ControleInfos::RetornaRatioScreen()
{
    auto& e = engine::Engine::current();
    engine::Vec2 tela = e.services().device ? e.services().device->screen_size() : e.viewport();
    double r = tela.x > 0 ? static_cast<double>(tela.y) / tela.x : 0.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", r);
    Debug(std::string("Aspect Ratio:") + buf);
    return RatioLabel(r);
}

// ---------------------------------------------------------------- user store
std::string ControleInfos::SerializaSave(const Save& s)
{
    nlohmann::ordered_json livros = nlohmann::ordered_json::array();
    for (const auto& l : s.ListaLivros) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        o["IdLivro"] = l.IdLivro;
        o["StrLivro"] = l.StrLivro;
        livros.push_back(std::move(o));
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["IDUser"] = s.IDUser;
    j["Aluno"] = s.Aluno;
    j["ListaLivros"] = std::move(livros);
    // A name that is not UTF-8 must not stop the store from being written.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<ControleInfos::Save> ControleInfos::LeSave(std::string_view texto, std::string* padroes)
{
    auto j = nlohmann::json::parse(texto, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    LeituraSalva le;
    Save s;
    s.IDUser = "0";
    le.texto(j, "IDUser", s.IDUser);
    le.flag(j, "Aluno", s.Aluno);
    if (const auto* lista = le.lista(j, "ListaLivros")) {
        for (const auto& e : *lista) {
            const auto& l = le.elemento(e, "ListaLivros[]");
            InfoLivros livro;
            le.texto(l, "IdLivro", livro.IdLivro);
            le.texto(l, "StrLivro", livro.StrLivro);
            s.ListaLivros.push_back(std::move(livro));
        }
    }
    if (padroes)
        *padroes = le.notas();
    return s;
}

std::string ControleInfos::GuardaIlegivel(const std::string& chave, const std::string& texto)
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    if (!prefs)
        return {};
    // '#' never occurs in a book id, so the key cannot be another record's.
    // A slot already holding this very text is reused; others are kept.
    for (int n = 1;; ++n) {
        std::string outra = chave + "#ilegivel" + std::to_string(n);
        auto ocupada = prefs->get(outra);
        if (!ocupada || *ocupada == texto || n == 100) {
            prefs->set(outra, texto);
            Debug(chave + " ilegivel, guardado em " + outra + " (" + std::to_string(texto.size()) + " bytes)");
            return outra;
        }
    }
}

void ControleInfos::LoadSave()
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    std::optional<std::string> texto = prefs ? prefs->get(k_chaveSave) : std::nullopt;
    if (texto) {
        std::string padroes;
        if (auto lido = LeSave(*texto, &padroes)) {
            if (!padroes.empty())
                Debug("Save lido com valores padrao em: " + padroes);
            StrSave = std::move(*lido);
            return;
        }
        // Kept aside before the first-run record takes its place (one
        // commit), so the login panel shows and nothing is lost.
        GuardaIlegivel(k_chaveSave, *texto);
    }
    StrSave.IDUser = "0";
    SaveData();
}

void ControleInfos::SaveData()
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    if (!prefs) {
        Debug("Save nao gravado: sem armazenamento");
        return;
    }
    prefs->set(k_chaveSave, SerializaSave(StrSave));
    if (!prefs->flush())
        Debug("Save nao gravado no dispositivo");
}

void ControleInfos::NewIDUser(const std::string& strId, bool aluno)
{
    // A new user never inherits the books of the previous one.
    if (strId != StrSave.IDUser)
        StrSave.ListaLivros.clear();
    StrSave.IDUser = strId;
    StrSave.Aluno = aluno;
    SaveData();
}

void ControleInfos::AddLivroUser(const std::string& strId, const std::string& strLivro)
{
    auto& lista = StrSave.ListaLivros;
    if (lista.empty()) {
        lista.push_back({ strId, strLivro });
        Debug("2. Novo livro: " + lista.front().IdLivro + " - " + lista.front().StrLivro);
        SaveData();
        return;
    }
    // Whole ids: book "1" is not book "12".
    for (const auto& l : lista) {
        if (l.IdLivro == strId) {
            Debug("Ja existe esse livro: " + strId + " - " + strLivro);
            return;
        }
    }
    Debug("1. Novo livro: " + strId + " - " + strLivro);
    lista.push_back({ strId, strLivro });
    SaveData();
}

bool ControleInfos::VerificaLivroUsuario(const std::string& idLivro)
{
    if (!StrSave.Aluno)
        return true;
    for (const auto& l : StrSave.ListaLivros)
        if (l.IdLivro == idLivro)
            return true;
    return false;
}

bool ControleInfos::VerificaLivroExistente(const std::string& idLivro)
{
    if (!StrSave.Aluno)
        return true;
    for (const auto& l : StrSave.ListaLivros)
        if (l.IdLivro.find(idLivro) != std::string::npos)
            return true;
    return false;
}

// ---------------------------------------------------------------- login
bool ControleInfos::GuardaRegistroUsuario(const std::string& payload, bool carregaSave)
{
    auto campos = Separa(payload, '*');
    if (campos.size() < 2)
        return false;
    if (campos[1] != "N") {
        NewIDUser(campos[0], false);
        return true;
    }
    if (campos.size() < 5)
        return false;
    NewIDUser(campos[0], true);
    if (carregaSave)
        LoadSave();
    for (const auto& entrada : Separa(campos[4], '#')) {
        auto partes = Separa(entrada, '|');
        if (partes.size() >= 2)
            AddLivroUser(partes[0], partes[1]);
    }
    return true;
}

engine::Task<> ControleInfos::EnviarEmailRecuperacao(std::string email, std::function<void(const std::string&)> resp)
{
    auto pedido = EnviarComando(MontaComando("envia_email", { { "eAluno", "S" }, { "email", email } }));
    engine::HttpReply r = co_await pedido;
    std::string msg;
    if (r.network_error) {
        msg = MsgSemNet;
    } else if (auto payload = RecortaPayload(r.body)) {
        msg = *payload == "1" ? MsgEmailEnviado : MsgEmailInvalido;
    } else {
        // No answer from the server is not a verdict on the address.
        Debug("ERROR RETORNO envia_email");
        msg = MsgErroServidor;
    }
    if (resp)
        resp(msg);
    co_await engine::next_frame();
}

engine::Task<> ControleInfos::VerificaLogin(std::string strUsuario, std::string strSenha,
    std::function<void(const std::string&)> result)
{
    auto pedido = EnviarComando(MontaComando("login", { { "usuario", strUsuario }, { "senha", strSenha } }));
    engine::HttpReply r = co_await pedido;
    std::string msg;
    auto payload = RecortaPayload(r.body);
    if (!payload) {
        msg = MsgErroServidor;
    } else if (*payload == "0") {
        msg = MsgUsuarioIncorreto;
    } else if (GuardaRegistroUsuario(*payload, false)) {
        msg = "SUCESSO";
    } else {
        Debug("Registro de usuario incompleto: " + *payload);
        msg = MsgErroServidor;
    }
    if (result)
        result(msg);
}

} // namespace app
