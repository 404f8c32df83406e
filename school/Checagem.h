#pragma once
// Checks of a content file that the server and `--check` share.

#include "school/Catalogo.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace aula::school {

// True when the caption `lesson` of a code selects records of lesson number
// `numero` in the app (the book id decides the family).
bool legenda_seleciona(const std::string& idLivro, const std::string& lesson, const std::string& numero);

// Warnings about a book that loads but would play oddly in the app.
std::vector<std::string> avisos_livro(const Livro& livro);

// `--check FILE`: prints what the server would serve from one content file;
// returns the exit status.
int checar_arquivo(const std::filesystem::path& arquivo, std::ostream& out, std::ostream& err);

}   // namespace aula::school
