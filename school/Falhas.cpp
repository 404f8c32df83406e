/*
 * Parses a JSON list of fault rules and picks the one that applies to a request. abrir() loads the
 * list and fails on a bad file; para() re-reads the file under the mutex when its write time has
 * changed, then takes the first matching rule. Both go through ler(), which checks each rule
 * before adding it. The rules carry their own remaining counts, so a match can change shared
 * state.
 */
#include "school/Falhas.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace aula::school {

namespace fs = std::filesystem;
using nlohmann::json;

bool Falhas::ler(const std::string& texto, std::vector<Falha>& regras, std::string& erro)
{
    // Parsing without exceptions yields a discarded value on bad text, so an empty or cut-off file
    // gets the same error as a non-array.
    json raiz = json::parse(texto, nullptr, false);
    if (raiz.is_discarded() || !raiz.is_array()) {
        erro = "expected a JSON array of rules";
        return false;
    }
    regras.clear();
    for (std::size_t i = 0; i < raiz.size(); ++i) {
        const json& r = raiz[i];
        std::string onde = "rule " + std::to_string(i) + ": ";
        if (!r.is_object()) {
            erro = onde + "expected an object";
            return false;
        }
        Falha f;
        try {
            f.comando = r.value("command", "");
            f.caminho = r.value("path", "");
            f.prefixo = r.value("path_prefix", "");
            f.atraso = std::chrono::milliseconds(r.value("delay_ms", 0));
            f.status = r.value("status", 0);
            // The optional keeps an empty "body" apart from a missing one: the empty text still
            // replaces the normal reply.
            if (r.contains("body"))
                f.corpo = r["body"].get<std::string>();
            f.fechar = r.value("close", false);
            f.vezes = r.value("times", -1);
        } catch (const json::exception& e) {
            erro = onde + e.what();
            return false;
        }
        if (f.comando.empty() && f.caminho.empty() && f.prefixo.empty()) {
            erro = onde + "needs \"command\", \"path\" or \"path_prefix\"";
            return false;
        }
        if (f.status != 0 && (f.status < 100 || f.status > 599)) {
            erro = onde + "\"status\" must be an HTTP status";
            return false;
        }
        regras.push_back(std::move(f));
    }
    return true;
}

bool Falhas::abrir(const fs::path& arquivo, std::string& erro)
{
    std::lock_guard lock(m_mutex);
    m_arquivo = arquivo;
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) {
        erro = arquivo.string() + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    std::error_code ec;
    m_lido = fs::last_write_time(arquivo, ec);
    if (!ler(s.str(), m_regras, erro)) {
        erro = arquivo.string() + ": " + erro;
        return false;
    }
    return true;
}

// Runs with m_mutex already held by para(); the mutex is not recursive, so it must not be locked
// again here.
void Falhas::recarregar()
{
    std::error_code ec;
    auto t = fs::last_write_time(m_arquivo, ec);
    if (ec || t == m_lido)
        return;
    std::ifstream in(m_arquivo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::vector<Falha> regras;
    std::string erro;
    // A half-written file keeps the old rules until it parses.
    if (!ler(s.str(), regras, erro)) {
        std::cerr << "aula-school: " << m_arquivo.string() << ": " << erro << " (keeping the previous rules)\n";
        return;
    }
    // Stored only after a good parse, so a broken file is tried again on the next request. The new
    // list also starts its "times" counts afresh.
    m_lido = t;
    m_regras = std::move(regras);
}

std::optional<Falha> Falhas::para(const std::string& caminho, const std::string& comando)
{
    std::lock_guard lock(m_mutex);
    if (m_arquivo.empty())
        return std::nullopt;
    recarregar();
    for (auto& f : m_regras) {
        if (f.vezes == 0)
            continue;
        if (!f.comando.empty() && f.comando != comando)
            continue;
        if (!f.caminho.empty() && f.caminho != caminho)
            continue;
        if (!f.prefixo.empty() && caminho.rfind(f.prefixo, 0) != 0)
            continue;
        // With "times": 1 the first match lowers the count to 0, and the next request passes over
        // this rule to later ones; -1 is never lowered.
        if (f.vezes > 0)
            --f.vezes;
        return f;
    }
    return std::nullopt;
}

}   // namespace aula::school
