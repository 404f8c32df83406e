#pragma once
// Salted password hashes of the users file: "pbkdf2-sha256$ITER$SALT$HASH",
// salt and hash in lower-case hex. The clear password is never stored.

#include <optional>
#include <string>

namespace aula::school {

struct HashSenha {
    int iteracoes { 0 };
    std::string sal;    // raw bytes
    std::string hash;   // raw bytes
};

std::optional<HashSenha> ler_hash_senha(const std::string& texto);
std::string gerar_hash_senha(const std::string& senha, int iteracoes = 200000);
bool confere_senha(const HashSenha& h, const std::string& senha);

// Random token in hex, for secrets handed to a client.
std::string token_aleatorio(int bytes = 16);

}   // namespace aula::school
