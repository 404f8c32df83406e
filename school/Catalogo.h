#pragma once
// What the stand-in serves: the books (one content file each) and the users.
// Everything is loaded and checked up front; a broken file refuses the whole
// catalogue, so the server never runs half-loaded.

#include "common/content/InfosJson.h"
#include "school/Senha.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace aula::school {

struct Livro {
    content::InfosJson info;
    std::filesystem::path arquivo;
    std::vector<std::string> registros;             // every question's record, in file order
    std::vector<std::vector<std::size_t>> indice;   // [activity][question] -> index in registros
};

struct Unidade {
    std::string id;
    std::string nome;
};

struct UnidadeUsuario {
    std::string id;
    std::vector<std::string> livros;   // book ids released in this unit
};

struct Usuario {
    std::string id;
    std::string kdu;
    std::string nome;
    std::string email;
    bool aluno { true };
    HashSenha senha;
    std::vector<UnidadeUsuario> unidades;
};

struct CodigoLivro {
    const Livro* livro { nullptr };
    std::size_t atividade { 0 };
};

// Question ids stay the same across restarts: book id, activity index and
// question index decide them.
std::int64_t id_questao(const std::string& idLivro, std::size_t atividade, std::size_t questao);

// Reads one content file into a Livro with its records; false and `erro` on a
// broken file.
bool montar_livro(const std::filesystem::path& arquivo, Livro& livro, std::string& erro);

class Catalogo {
public:
    // books from DIR/books/*.json, users from DIR/users.json
    bool carregar(const std::filesystem::path& dirConteudo, std::string& erro);

    const Livro* livro(const std::string& id) const;
    const Livro* livro_por_nome(const std::string& nome) const;
    std::optional<CodigoLivro> codigo_num(const std::string& cod) const;
    std::optional<CodigoLivro> codigo_str(const std::string& cod) const;
    const std::vector<Livro>& livros() const { return m_livros; }
    // book id of a question id, empty when unknown
    std::string livro_da_questao(std::int64_t id) const;

    const Usuario* usuario_por_kdu(const std::string& kdu) const;
    const Usuario* usuario_por_id(const std::string& id) const;
    const Usuario* usuario_por_email(const std::string& email) const;
    const Unidade* unidade(const std::string& id) const;
    // a placeholder hash, so that an unknown KDU costs as much as a wrong password
    const HashSenha& hash_ficticio() const { return m_hashFicticio; }

private:
    bool carregar_usuarios(const std::filesystem::path& arquivo, std::string& erro);

    std::vector<Livro> m_livros;
    std::map<std::string, std::size_t> m_porId;
    std::map<std::string, std::pair<std::size_t, std::size_t>> m_porNum;
    std::map<std::string, std::pair<std::size_t, std::size_t>> m_porStr;
    std::map<std::int64_t, std::size_t> m_questoes;
    std::vector<Usuario> m_usuarios;
    std::vector<Unidade> m_unidades;
    HashSenha m_hashFicticio;
};

}   // namespace aula::school
