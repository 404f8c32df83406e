/*
 * Makes and checks salted PBKDF2-HMAC-SHA256 password hashes and produces random hex tokens.
 * gerar_hash_senha() writes the text form, ler_hash_senha() turns it back into raw bytes, and
 * confere_senha() repeats the derivation with the stored salt and iteration count. Malformed text
 * gives nullopt, while a failing OpenSSL call throws.
 */
#include "school/Senha.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace aula::school {

namespace {

std::string hex(const std::string& bytes)
{
    static const char* d = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps the index in range for bytes above 127: 0xAF gives d[10] and d[15],
    // "af".
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

std::optional<std::string> unhex(const std::string& s)
{
    if (s.empty() || s.size() % 2)
        return std::nullopt;
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        int a = val(s[i]), b = val(s[i + 1]);
        if (a < 0 || b < 0)
            return std::nullopt;
        out += static_cast<char>(a * 16 + b);
    }
    return out;
}

std::string derivar(const std::string& senha, const std::string& sal, int iteracoes, std::size_t tamanho)
{
    std::string out(tamanho, '\0');
    if (PKCS5_PBKDF2_HMAC(senha.data(), static_cast<int>(senha.size()),
            reinterpret_cast<const unsigned char*>(sal.data()), static_cast<int>(sal.size()),
            iteracoes, EVP_sha256(), static_cast<int>(tamanho),
            reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

std::string aleatorio(int bytes)
{
    std::string out(static_cast<std::size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), bytes) != 1)
        throw std::runtime_error("no random bytes");
    return out;
}

}   // namespace

std::optional<HashSenha> ler_hash_senha(const std::string& texto)
{
    const std::string prefixo = "pbkdf2-sha256$";
    if (texto.rfind(prefixo, 0) != 0)
        return std::nullopt;
    std::string resto = texto.substr(prefixo.size());
    auto p1 = resto.find('$');
    // A missing first separator carries npos over to p2, so one test covers both.
    auto p2 = p1 == std::string::npos ? p1 : resto.find('$', p1 + 1);
    if (p2 == std::string::npos)
        return std::nullopt;
    HashSenha h;
    std::string iter = resto.substr(0, p1);
    // At most 8 digits means at most 99999999, which fits an int, so stoi cannot throw.
    if (iter.empty() || iter.size() > 8 || iter.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    h.iteracoes = std::stoi(iter);
    auto sal = unhex(resto.substr(p1 + 1, p2 - p1 - 1));
    auto hash = unhex(resto.substr(p2 + 1));
    // The minimum sizes count decoded bytes: 8 of salt are 16 hex digits, 16 of hash are 32.
    if (h.iteracoes < 1000 || !sal || !hash || sal->size() < 8 || hash->size() < 16)
        return std::nullopt;
    h.sal = *sal;
    h.hash = *hash;
    return h;
}

// A fresh salt makes two hashes of one password differ. Fewer than 1000 iterations would give text
// that ler_hash_senha() refuses.
std::string gerar_hash_senha(const std::string& senha, int iteracoes)
{
    std::string sal = aleatorio(16);
    return "pbkdf2-sha256$" + std::to_string(iteracoes) + "$" + hex(sal) + "$" + hex(derivar(senha, sal, iteracoes, 32));
}

bool confere_senha(const HashSenha& h, const std::string& senha)
{
    // Deriving as many bytes as the stored hash has keeps the comparison within both buffers;
    // CRYPTO_memcmp takes the same time wherever they differ.
    std::string d = derivar(senha, h.sal, h.iteracoes, h.hash.size());
    return CRYPTO_memcmp(d.data(), h.hash.data(), d.size()) == 0;
}

std::string token_aleatorio(int bytes)
{
    return hex(aleatorio(bytes));
}

}   // namespace aula::school
