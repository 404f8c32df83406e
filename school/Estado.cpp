/*
 * Keeps question results, activity reports and outgoing messages in three SQLite tables. abrir()
 * must succeed before anything else is called, as it sets the connection the other methods share.
 * Writes go through executar() and reads through consultar(); both hold m_mutex from preparing a
 * statement to finalizing it, so statements from several threads run one after another. Values are
 * bound as text and rows come back as lists of strings, which the public methods map to structs by
 * column position.
 */
#include "school/Estado.h"

#include <sqlite3.h>

namespace aula::school {

Estado::~Estado()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool Estado::abrir(const std::filesystem::path& arquivo, std::string& erro)
{
    // An empty path gives an in-memory database, whose contents vanish when the connection closes.
    std::string nome = arquivo.empty() ? ":memory:" : arquivo.string();
    if (sqlite3_open_v2(nome.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It carries the error
        // text, and the destructor closes it.
        erro = nome + ": " + (m_db ? sqlite3_errmsg(m_db) : "cannot open");
        return false;
    }
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    // IF NOT EXISTS lets an existing file keep its rows. SQLite fills in id and em, so the inserts
    // below leave both out.
    const char* esquema = "CREATE TABLE IF NOT EXISTS questao (id INTEGER PRIMARY KEY, id_aluno TEXT NOT NULL, id_livro TEXT NOT NULL,"
                          " id_dados_jogos TEXT NOT NULL, acerto TEXT NOT NULL, em TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);"
                          "CREATE TABLE IF NOT EXISTS relatorio (id INTEGER PRIMARY KEY, id_aluno TEXT NOT NULL, trabalho TEXT NOT NULL,"
                          " livro TEXT NOT NULL, score TEXT NOT NULL, hini TEXT NOT NULL, hfim TEXT NOT NULL, nivel TEXT NOT NULL,"
                          " em TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);"
                          "CREATE TABLE IF NOT EXISTS caixa_saida (id INTEGER PRIMARY KEY, para TEXT NOT NULL, assunto TEXT NOT NULL,"
                          " corpo TEXT NOT NULL, em TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);";
    char* msg = nullptr;
    if (sqlite3_exec(m_db, esquema, nullptr, nullptr, &msg) != SQLITE_OK) {
        erro = nome + ": " + (msg ? msg : "cannot create the tables");
        // The message was allocated by SQLite and must go back through its own function, which
        // accepts null.
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// Runs one statement that returns no rows, with valores matching the ? marks in order. A failed
// prepare or step gives false.
bool Estado::executar(const char* sql, const std::vector<std::string>& valores)
{
    std::lock_guard lock(m_mutex);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    // Parameters count from 1, hence i + 1. The explicit length keeps embedded zero bytes, and
    // SQLITE_TRANSIENT makes SQLite take its own copy.
    for (std::size_t i = 0; i < valores.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), valores[i].data(), static_cast<int>(valores[i].size()), SQLITE_TRANSIENT);
    bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

// A failed prepare gives an empty list, which the caller cannot tell from a query without matches.
std::vector<std::vector<std::string>> Estado::consultar(const char* sql, const std::vector<std::string>& valores)
{
    std::lock_guard lock(m_mutex);
    std::vector<std::vector<std::string>> linhas;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
        return linhas;
    for (std::size_t i = 0; i < valores.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), valores[i].data(), static_cast<int>(valores[i].size()), SQLITE_TRANSIENT);
    // Any result other than a row ends the loop, so an error midway returns the rows read so far.
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> l;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // The text is fetched before its byte count, since the fetch may convert the value and
            // change its length. A NULL column becomes an empty string.
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            l.emplace_back(p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, c))) : std::string());
        }
        linhas.push_back(std::move(l));
    }
    sqlite3_finalize(st);
    return linhas;
}

// The order of the values must follow the column list, as binding goes by position alone.
bool Estado::registrar(const RegistroQuestao& r)
{
    return executar("INSERT INTO questao (id_aluno, id_livro, id_dados_jogos, acerto) VALUES (?, ?, ?, ?)",
        { r.idAluno, r.idLivro, r.idDadosJogos, r.acerto });
}

bool Estado::registrar(const RelatorioAtividade& r)
{
    return executar("INSERT INTO relatorio (id_aluno, trabalho, livro, score, hini, hfim, nivel) VALUES (?, ?, ?, ?, ?, ?, ?)",
        { r.idAluno, r.trabalho, r.livro, r.score, r.hini, r.hfim, r.nivel });
}

bool Estado::enviar(const EmailSaida& e)
{
    return executar("INSERT INTO caixa_saida (para, assunto, corpo) VALUES (?, ?, ?)", { e.para, e.assunto, e.corpo });
}

std::vector<RegistroQuestao> Estado::questoes(const std::string& idLivro, const std::string& idAluno)
{
    // l[0] to l[3] follow the SELECT list, so a change to the columns must be made in both places.
    // Sorting by id returns the rows in the order they were stored.
    std::vector<RegistroQuestao> out;
    for (auto& l : consultar("SELECT id_aluno, id_livro, id_dados_jogos, acerto FROM questao"
                             " WHERE id_livro = ? AND id_aluno = ? ORDER BY id",
             { idLivro, idAluno }))
        out.push_back({ l[0], l[1], l[2], l[3] });
    return out;
}

// Filters by the livro text saved with the report, which pega_registros() matches against the
// book's name, not its id.
std::vector<RelatorioAtividade> Estado::relatorios(const std::string& livro, const std::string& idAluno)
{
    std::vector<RelatorioAtividade> out;
    for (auto& l : consultar("SELECT id_aluno, trabalho, livro, score, hini, hfim, nivel FROM relatorio"
                             " WHERE livro = ? AND id_aluno = ? ORDER BY id",
             { livro, idAluno }))
        out.push_back({ l[0], l[1], l[2], l[3], l[4], l[5], l[6] });
    return out;
}

std::vector<EmailSaida> Estado::caixa_saida()
{
    std::vector<EmailSaida> out;
    for (auto& l : consultar("SELECT para, assunto, corpo FROM caixa_saida ORDER BY id", {}))
        out.push_back({ l[0], l[1], l[2] });
    return out;
}

}   // namespace aula::school
