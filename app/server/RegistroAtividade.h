// Splitting of the '$$'/'#'/'|' texts the school server sends, and one
// activity record read field by field.
//
// Every reader of records goes through here, so an empty piece, a missing
// field or a stray one-character piece reads the same everywhere.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Splits at every occurrence of `sep`; empty pieces kept, nothing trimmed.
// An empty text gives one empty piece.
std::vector<std::string> Separa(std::string_view texto, char sep);
std::vector<std::string> Separa(std::string_view texto, std::string_view sep);

// A plain decimal integer ("-"? digits, within 32 bits); none otherwise.
std::optional<int> ParaInteiro(std::string_view texto);

// One question as sent by "pegaAtvsLivro": fields separated by '#'.
class RegistroAtividade {
public:
    enum Campo : size_t {
        IdLivro = 0,
        NumeroLesson = 1,
        Pergunta = 2,
        Respostas = 3,
        TituloRefazer = 4,
        Completa = 5,
        Audio = 6,
        Imagem = 7,
        Timer = 8,
        IdRodada = 9,
    };
    static constexpr size_t k_campos = 10;

    explicit RegistroAtividade(std::string texto);

    // The record of a book's reply: split at "$$", pieces shorter than two
    // characters are not records (the empty piece of a doubled, leading or
    // trailing separator, a stray line break).
    static std::vector<std::string> SeparaRegistros(std::string_view payload);

    const std::string& texto() const { return m_texto; }
    size_t quantidade() const { return m_campos.size(); }
    // Field i, or an empty text when the record is shorter.
    const std::string& campo(size_t i) const;
    const std::string& operator[](size_t i) const { return campo(i); }
    // Field 3 split at every '|', empty items kept.
    std::vector<std::string> ListaRespostas() const;
    // A numeric field as a number; none when missing or not decimal.
    std::optional<int> numero(size_t i) const { return ParaInteiro(campo(i)); }
    // All ten fields are there and fields 1 and 9 are numbers.
    bool completo() const;

private:
    std::string m_texto;
    std::vector<std::string> m_campos;
};

}   // namespace app
