/*
 * Drains a stored first-in, first-out list of server requests with one coroutine. Guarda appends
 * an entry, writes the store and calls Envia, which starts tempoEnvia on a private node. That loop
 * sends the front entry and lets Resolvido judge the reply; a settled entry is erased and the
 * store rewritten, while any other stays at the front and is retried after a wait. Fila loads the
 * list on first use, and s_enviando and s_esperando tell Envia whether a sender exists and may be
 * interrupted.
 */
#include "app/server/FilaEnvio.h"

#include "app/server/ControleInfos.h"
#include "engine/Engine.h"
#include "engine/Node.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace app {

namespace {
using json = nlohmann::ordered_json;   // a part moved aside keeps its member order

const std::string k_prefixo = "FILA ENVIO ";

// Only these ever go into the queue; a stored entry naming anything else
// (a torn or tampered store) is not sent.
bool ComandoDeEnvio(const std::string& c) { return c == "registraAtvQR" || c == "trabalho_aluno"; }

// The sender's owner: not part of any screen, so no screen change ends it.
engine::Node& Dono()
{
    // One instance for the whole run: tasks are started and stopped by this address, so a later
    // Envia finds the sender an earlier one started.
    static engine::Node dono { "FilaEnvio" };
    return dono;
}

std::string Descreve(const EnvioPendente& e)
{
    std::string s = "#" + std::to_string(e.Id) + " " + e.Comando;
    for (const auto& [chave, valor] : e.Parametros)
        s += " " + chave + "=" + valor;
    return s;
}

std::string NaFila(size_t n) { return " (" + std::to_string(n) + " na fila)"; }

// A status the same request may get through later: time-outs, throttling
// and every server-side failure.
bool StatusPassageiro(long status) { return status == 408 || status == 429 || status >= 500; }

std::optional<EnvioPendente> LeEntrada(const json& o)
{
    if (!o.is_object())
        return std::nullopt;
    auto id = o.find("Id");
    auto comando = o.find("Comando");
    auto parametros = o.find("Parametros");
    if (id == o.end() || !id->is_number_integer() || comando == o.end() || !comando->is_string()
        || parametros == o.end() || !parametros->is_array())
        return std::nullopt;
    EnvioPendente e;
    e.Id = id->get<int64_t>();
    e.Comando = comando->get<std::string>();
    if (!ComandoDeEnvio(e.Comando))
        return std::nullopt;
    for (const auto& p : *parametros) {
        // One malformed parameter rejects the whole entry, so a request is never sent with values
        // missing.
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
            return std::nullopt;
        e.Parametros.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
    }
    return e;
}
}   // namespace

// ---------------------------------------------------------------- stored form
std::string FilaEnvio::Serializa(const SaveFilaEnvio& f)
{
    using J = nlohmann::ordered_json;
    J envios = J::array();
    for (const auto& e : f.Envios) {
        // Parameters are stored as [key, value] pairs rather than as an object, which keeps their
        // order and any repeated key.
        J parametros = J::array();
        for (const auto& [chave, valor] : e.Parametros)
            parametros.push_back(J::array({ chave, valor }));
        J o = J::object();
        o["Id"] = e.Id;
        o["Comando"] = e.Comando;
        o["Parametros"] = std::move(parametros);
        envios.push_back(std::move(o));
    }
    J j = J::object();
    j["Proximo"] = f.Proximo;
    j["Envios"] = std::move(envios);
    // Invalid UTF-8 in a value is replaced, since the default handler would make dump throw.
    return j.dump(-1, ' ', false, J::error_handler_t::replace);
}

SaveFilaEnvio FilaEnvio::Le(std::string_view texto, std::vector<std::string>& ilegiveis)
{
    SaveFilaEnvio f;
    // With exceptions off, broken text gives a discarded value, which the test below catches.
    json j = json::parse(texto, nullptr, false);
    auto envios = j.is_object() ? j.find("Envios") : j.end();
    if (j.is_discarded() || !j.is_object() || envios == j.end() || !envios->is_array()) {
        ilegiveis.emplace_back(texto);
        return f;
    }
    for (const auto& o : *envios) {
        if (auto e = LeEntrada(o))
            f.Envios.push_back(std::move(*e));
        else
            ilegiveis.push_back(o.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    // The next Id must exceed every Id still queued, because the sender removes entries by Id.
    // With entries 4 and 7 and a stored Proximo of 5, the result is 8.
    int64_t maior = 0;
    for (const auto& e : f.Envios)
        maior = std::max(maior, e.Id);
    auto proximo = j.find("Proximo");
    f.Proximo = proximo != j.end() && proximo->is_number_integer() ? proximo->get<int64_t>() : 1;
    f.Proximo = std::max(f.Proximo, maior + 1);
    return f;
}

// ---------------------------------------------------------------- queue
SaveFilaEnvio& FilaEnvio::Fila()
{
    if (s_fila)
        return *s_fila;
    // Filled before the store is consulted, so callers get a usable empty queue without an engine
    // or saved text, and later calls stop at the check above.
    s_fila.emplace();
    auto* e = engine::Engine::current_or_null();
    engine::Prefs* prefs = e ? e->services().prefs : nullptr;
    std::optional<std::string> salvo = prefs ? prefs->get(k_chave) : std::nullopt;
    if (!salvo)
        return *s_fila;
    std::vector<std::string> ilegiveis;
    *s_fila = Le(*salvo, ilegiveis);
    if (ilegiveis.empty())
        return *s_fila;
    // What cannot be read is kept aside, under a key of its own, never lost.
    int n = 1;
    // Takes the first free number, so text set aside earlier is not overwritten: with 1 and 2 in
    // use, this one gets 3.
    while (prefs->get(k_chave + "_ilegivel_" + std::to_string(n)))
        ++n;
    const std::string lado = k_chave + "_ilegivel_" + std::to_string(n);
    std::string guardado;
    for (const auto& t : ilegiveis)
        guardado += (guardado.empty() ? "" : "\n") + t;
    prefs->set(lado, guardado);
    ControleInfos::Debug(k_prefixo + "ilegivel, guardado em " + lado + ": " + std::to_string(ilegiveis.size()) + " parte(s), "
        + std::to_string(s_fila->Envios.size()) + " envio(s) lidos");
    // Rewrites the main key with only the readable entries; otherwise the next start would set the
    // same parts aside again. It also flushes the copy just made.
    Grava();
    return *s_fila;
}

// Writes the whole queue each time. It dereferences s_fila directly, so callers must have gone
// through Fila first.
void FilaEnvio::Grava()
{
    auto* e = engine::Engine::current_or_null();
    engine::Prefs* prefs = e ? e->services().prefs : nullptr;
    if (!prefs) {
        ControleInfos::Debug(k_prefixo + "nao gravada: sem armazenamento");
        return;
    }
    prefs->set(k_chave, Serializa(*s_fila));
    if (!prefs->flush())
        ControleInfos::Debug(k_prefixo + "nao gravada no dispositivo");
}

void FilaEnvio::Guarda(std::string comando, std::vector<std::pair<std::string, std::string>> parametros)
{
    SaveFilaEnvio& f = Fila();
    // Proximo advances before Grava runs, so the stored counter is already past this Id.
    EnvioPendente e { f.Proximo++, std::move(comando), std::move(parametros) };
    f.Envios.push_back(e);
    Grava();
    ControleInfos::Debug(k_prefixo + "guardado: " + Descreve(e) + NaFila(f.Envios.size()));
    Envia();
}

void FilaEnvio::Envia()
{
    auto* e = engine::Engine::current_or_null();
    if (!e || Fila().Envios.empty())
        return;
    if (s_enviando) {
        // A sender that is checking or sending is left alone: its loop rereads the queue and will
        // reach new entries. Only one sleeping between tries is replaced, and the new one starts
        // again from the shortest wait.
        if (!s_esperando)
            return;
        e->tasks().stop(&Dono());
    }
    e->start(&Dono(), tempoEnvia());
}

size_t FilaEnvio::Quantidade() { return Fila().Envios.size(); }

// The reference is to the live list; Guarda, the sender and ValoresIniciais can all invalidate it
// or its elements.
const std::vector<EnvioPendente>& FilaEnvio::Pendentes() { return Fila().Envios; }

std::string FilaEnvio::TextoAguardando(size_t n)
{
    return std::to_string(n) + (n == 1 ? " resultado aguardando envio" : " resultados aguardando envio");
}

void FilaEnvio::ValoresIniciais()
{
    // The sender is stopped before the list is dropped; an unsettled entry is still in the store
    // and is read back by the next Fila.
    if (auto* e = engine::Engine::current_or_null())
        e->tasks().stop(&Dono());
    s_enviando = false;
    s_esperando = false;
    s_fila.reset();
}

bool FilaEnvio::Resolvido(const EnvioPendente& envio, const engine::HttpReply& r, const std::string& url, std::string& motivo)
{
    const bool relatorio = envio.Comando == "trabalho_aluno";
    if (!r.ok()) {
        // The two words separate the causes: "True >> False" is a network error, "False >> True"
        // an HTTP status such as 500.
        if (relatorio)
            ControleInfos::Debug(std::string("Error Gravacao Relatorio: ") + (r.network_error ? "True" : "False") + " >> "
                + (r.network_error ? "False" : "True") + " >> " + ControleInfos::TextoErro(r, url));
        else
            ControleInfos::Debug("Error Gravacao Atividade");
        if (r.network_error || StatusPassageiro(r.status)) {
            motivo = r.network_error ? "falha de rede: " + r.error : "HTTP " + std::to_string(r.status);
            return false;
        }
        // Any other status, such as 404, settles the entry, so that it does not block those behind
        // it.
        motivo = "HTTP " + std::to_string(r.status);
        return true;
    }
    auto payload = ControleInfos::RecortaPayload(r.body);
    if (!payload) {
        // A cut or garbled page may not have reached the server's handler.
        motivo = "resposta sem payload";
        return false;
    }
    ControleInfos::Debug((relatorio ? "RESP GRAVACAO RELATORIO: " : "RESP GRAVACAO: ") + *payload);
    // tempoEnvia recognises an accepted entry by the prefix "resposta ", so the two texts must
    // change together.
    motivo = "resposta " + *payload;
    return true;
}

// Ties the flags to the coroutine frame: they are cleared when the loop ends and also when the
// task is stopped at a co_await. The old frame must be gone before a new one starts, or its
// destructor would clear the new sender's flags.
struct FilaEnvio::Vez {
    Vez() { s_enviando = true; }
    ~Vez()
    {
        s_enviando = false;
        s_esperando = false;
    }
};

engine::Task<> FilaEnvio::tempoEnvia()
{
    Vez vez;
    double espera = k_esperaInicial;
    bool verificar = true;
    while (!Fila().Envios.empty()) {
        // A copy, because Guarda may append during a co_await and reallocate the vector under a
        // reference.
        const EnvioPendente envio = Fila().Envios.front();
        std::string motivo;
        bool resolvido = false;
        bool online = true;
        if (verificar) {
            auto verificacao = ControleInfos::VerificaInternet();
            online = co_await verificacao;
            if (!online)
                motivo = "sem conexao";
        }
        if (online) {
            std::string url = ControleInfos::MontaComando(envio.Comando);
            for (const auto& [chave, valor] : envio.Parametros)
                url += "&" + chave + "=" + ControleInfos::CodificaValor(valor);
            auto pedido = ControleInfos::EnviarComando(url);
            engine::HttpReply r = co_await pedido;
            resolvido = Resolvido(envio, r, url, motivo);
        }
        if (resolvido) {
            auto& envios = Fila().Envios;
            std::erase_if(envios, [&](const EnvioPendente& e) { return e.Id == envio.Id; });
            Grava();
            const bool recusado = !motivo.starts_with("resposta ");
            ControleInfos::Debug(k_prefixo + (recusado ? "recusado: " : "enviado: ") + Descreve(envio) + ", " + motivo
                + NaFila(envios.size()));
            espera = k_esperaInicial;
            // The server has just replied, so the next entry goes out without another connection
            // check.
            verificar = false;
            continue;
        }
        ControleInfos::Debug(k_prefixo + "mantido: " + Descreve(envio) + ", " + motivo + "; nova tentativa em "
            + std::to_string(static_cast<int>(espera)) + " s" + NaFila(Fila().Envios.size()));
        s_esperando = true;
        co_await engine::wait_seconds(espera);
        s_esperando = false;
        // Waits run 2, 4, 8, 16, 32 and then 60 seconds, since 64 is capped; a settled entry
        // resets them.
        espera = std::min(espera * 2, k_esperaMaxima);
        verificar = true;
    }
}

}   // namespace app
