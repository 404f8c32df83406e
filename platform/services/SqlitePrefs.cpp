// Prefs on SQLite. Changes wait in memory until flush(), which writes them all
// in one transaction; with WAL and synchronous=FULL a kill at any moment leaves
// every value either as it was or as flushed.
#include "platform/Platform.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>

namespace platform {
namespace {

// Keeps string preferences in one SQLite table, with a map of unsaved changes in front of it.
// set() and remove() touch only the map, get() looks there before it asks the table, and flush()
// moves the map into the table. The constructor opens and checks the file and prepares the
// statements the other methods share; if that fails it starts again on an in-memory database, and
// flush() then returns false.
class SqlitePrefs final : public engine::Prefs {
public:
    explicit SqlitePrefs(const std::string& db_path)
    {
        if (!open_file(db_path)) {
            // Keep the damaged file for whoever wants to rescue it, and run on
            // an empty store that lives as long as the process.
            std::fprintf(stderr, "aula: preference store unreadable (%s); using an empty one in memory\n",
                m_problem.c_str());
            // A failed open usually still hands back a handle, which has to be closed before m_db
            // is used again.
            close();
            m_durable = false;
            if (sqlite3_open(":memory:", &m_db) != SQLITE_OK || !prepare_schema())
                close();
        }
    }

    ~SqlitePrefs() override { close(); }

    std::optional<std::string> get(const std::string& key) const override
    {
        // An entry without a value is a removal still to be written, so it answers none here
        // rather than letting the old row show through.
        if (auto it = m_pending.find(key); it != m_pending.end())
            return it->second;
        if (!m_select)
            return std::nullopt;
        // SQLite refuses to bind to a statement that has been stepped and not reset.
        sqlite3_reset(m_select);
        sqlite3_bind_text(m_select, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        std::optional<std::string> value;
        if (sqlite3_step(m_select) == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(m_select, 0));
            value = std::string(text ? text : "", size_t(sqlite3_column_bytes(m_select, 0)));
        }
        // Ends the read, which would otherwise hold its snapshot of the database open. The
        // column's text pointer dies with it, hence the copy above.
        sqlite3_reset(m_select);
        return value;
    }

    void set(const std::string& key, std::string value) override { m_pending[key] = std::move(value); }

    void remove(const std::string& key) override { m_pending[key] = std::nullopt; }

    bool flush() override
    {
        if (!m_db)
            return false;
        if (m_pending.empty())
            return m_durable;
        // Takes the write lock at the start, so a busy database is met before any row is touched.
        // Each failing path keeps m_pending, and a later flush() tries the whole set again.
        if (!exec("BEGIN IMMEDIATE"))
            return false;
        for (auto& [key, value] : m_pending) {
            // After set("a", "1") and remove("b") the loop upserts a and deletes b. Only the
            // upsert has a second parameter.
            sqlite3_stmt* stmt = value ? m_upsert : m_delete;
            sqlite3_reset(stmt);
            sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            if (value)
                sqlite3_bind_text(stmt, 2, value->data(), int(value->size()), SQLITE_TRANSIENT);
            int rc = sqlite3_step(stmt);
            sqlite3_reset(stmt);
            if (rc != SQLITE_DONE) {
                std::fprintf(stderr, "aula: preference store write failed: %s\n", sqlite3_errmsg(m_db));
                exec("ROLLBACK");
                return false;
            }
        }
        if (!exec("COMMIT")) {
            // A failed COMMIT can leave the transaction open, and the next BEGIN would then be
            // refused.
            exec("ROLLBACK");
            return false;
        }
        m_pending.clear();
        return m_durable;
    }

private:
    bool open_file(const std::string& path)
    {
        std::error_code ec;
        auto folder = std::filesystem::path(path).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder, ec);
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            m_problem = m_db ? sqlite3_errmsg(m_db) : "cannot open";
            return false;
        }
        sqlite3_busy_timeout(m_db, 5000);
        // A file that is not a database fails at the first statement; a
        // damaged one fails the check.
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL")) {
            m_problem = sqlite3_errmsg(m_db);
            return false;
        }
        if (!intact()) {
            m_problem = "damaged";
            return false;
        }
        if (!prepare_schema()) {
            m_problem = sqlite3_errmsg(m_db);
            return false;
        }
        return true;
    }

    bool intact()
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        // quick_check gives the single row "ok" for a sound database and descriptions of the
        // damage otherwise. The text belongs to the statement, so it is compared before the
        // finalize.
        bool ok = sqlite3_step(stmt) == SQLITE_ROW
            && std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
        sqlite3_finalize(stmt);
        return ok;
    }

    bool prepare_schema()
    {
        if (!exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value TEXT)"))
            return false;
        return sqlite3_prepare_v2(m_db, "SELECT value FROM prefs WHERE key = ?1", -1, &m_select, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(m_db,
                   "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   -1, &m_upsert, nullptr)
            == SQLITE_OK
            && sqlite3_prepare_v2(m_db, "DELETE FROM prefs WHERE key = ?1", -1, &m_delete, nullptr) == SQLITE_OK;
    }

    bool exec(const char* sql)
    {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    void close()
    {
        // Statements go first: sqlite3_close refuses while one is unfinalized. Finalizing null
        // does nothing, so this also works after a half-finished open and when the destructor
        // calls it again.
        for (sqlite3_stmt** stmt : { &m_select, &m_upsert, &m_delete }) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    sqlite3* m_db { nullptr };
    sqlite3_stmt* m_select { nullptr };
    sqlite3_stmt* m_upsert { nullptr };
    sqlite3_stmt* m_delete { nullptr };
    std::string m_problem;
    bool m_durable { true };                                       // false when running on the in-memory fallback
    std::map<std::string, std::optional<std::string>> m_pending;   // none = removed
};

}   // namespace

std::unique_ptr<engine::Prefs> make_sqlite_prefs(const std::string& db_path)
{
    return std::make_unique<SqlitePrefs>(db_path);
}

}   // namespace platform
