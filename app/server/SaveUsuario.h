// The user store's records (ControleInfos::InfoLivros, ControleInfos::Save).
#pragma once

#include <string>
#include <vector>

namespace app {

struct InfoLivros {
    std::string IdLivro;
    std::string StrLivro;
    friend bool operator==(const InfoLivros&, const InfoLivros&) = default;
};

struct SaveUsuario {
    std::string IDUser;     // "0": nobody logged in
    bool Aluno { false };   // a student opens only ListaLivros
    std::vector<InfoLivros> ListaLivros;
};

}   // namespace app
