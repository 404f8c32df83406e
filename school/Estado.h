#pragma once
// The server's own records in SQLite: question results, activity reports and
// the e-mail outbox. Every value goes in as a bound parameter.

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace aula::school {

struct RegistroQuestao {
    std::string idAluno, idLivro, idDadosJogos, acerto;
};

struct RelatorioAtividade {
    std::string idAluno, trabalho, livro, score, hini, hfim, nivel;
};

struct EmailSaida {
    std::string para, assunto, corpo;
};

class Estado {
public:
    Estado() = default;
    ~Estado();
    Estado(const Estado&) = delete;
    Estado& operator=(const Estado&) = delete;

    // An empty path keeps everything in memory.
    bool abrir(const std::filesystem::path& arquivo, std::string& erro);

    bool registrar(const RegistroQuestao& r);
    bool registrar(const RelatorioAtividade& r);
    bool enviar(const EmailSaida& e);

    std::vector<RegistroQuestao> questoes(const std::string& idLivro, const std::string& idAluno);
    std::vector<RelatorioAtividade> relatorios(const std::string& livro, const std::string& idAluno);
    std::vector<EmailSaida> caixa_saida();

private:
    bool executar(const char* sql, const std::vector<std::string>& valores);
    std::vector<std::vector<std::string>> consultar(const char* sql, const std::vector<std::string>& valores);

    std::mutex m_mutex;
    sqlite3* m_db { nullptr };
};

}   // namespace aula::school
