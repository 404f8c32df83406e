#pragma once
// Fault rules for tests, read from a JSON file that is read again whenever it
// changes, so a running test can switch faults on and off:
//   [ {"command": "pegaDadosQR", "delay_ms": 300},
//     {"path": "/conectividade", "close": true, "times": 1},
//     {"path_prefix": "/nimbozerkonew/NimboQR/", "status": 503},
//     {"command": "login_mobile", "body": "<html>no label</html>"} ]
// The first rule that matches a request applies.

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace aula::school {

struct Falha {
    std::string comando;
    std::string caminho;
    std::string prefixo;
    std::chrono::milliseconds atraso { 0 };
    int status { 0 };   // 0: the normal status
    std::optional<std::string> corpo;
    bool fechar { false };
    int vezes { -1 };   // -1: every time
};

class Falhas {
public:
    // false and `erro` when the file is not a valid rule list
    bool abrir(const std::filesystem::path& arquivo, std::string& erro);

    // The rule for a request, counted as used; none without a file.
    std::optional<Falha> para(const std::string& caminho, const std::string& comando);

    static bool ler(const std::string& texto, std::vector<Falha>& regras, std::string& erro);

private:
    void recarregar();

    std::mutex m_mutex;
    std::filesystem::path m_arquivo;
    std::filesystem::file_time_type m_lido {};
    std::vector<Falha> m_regras;
};

}   // namespace aula::school
