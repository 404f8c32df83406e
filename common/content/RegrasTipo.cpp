/*
 * Checks one activity against the rules of its type and returns at the first one broken, so later
 * breaks stay unreported until that one is mended. The type number picks a row of answer limits;
 * button texts, picture count and timer follow in that order. The button text step relies on the
 * answer counts having passed. "Tipo" must start with a number, because std::stoi throws on
 * anything else.
 */
#include "common/content/RegrasTipo.h"

#include <cstddef>

namespace aula::content {

namespace {

struct Regra {
    int tipo;
    std::size_t minimo;   // answers per question
    std::size_t maximo;
};

// Answer counts, by the buttons or list entries the type's panel has.
const Regra k_respostas[] = {
    { 1, 3, 3 },
    { 7, 3, 3 },
    { 8, 3, 3 },
    { 26, 3, 3 },
    { 2, 3, 6 },
    { 6, 3, 6 },
    { 23, 3, 6 },
    { 3, 3, 4 },
    { 15, 2, 4 },
    { 20, 3, 3 },
    { 25, 3, 3 },
    { 10, 3, 5 },
    { 12, 3, 5 },
    { 13, 3, 5 },
    { 4, 1, 99 },
    { 11, 1, 99 },
    { 14, 1, 99 },
    { 16, 1, 99 },
    { 17, 1, 99 },
    { 18, 1, 99 },
    { 19, 1, 99 },
    { 21, 1, 99 },
    { 24, 1, 99 },
    { 27, 1, 99 },
};

// Words a range for the message: 3 and 3 give "3", 3 and 6 give "3 to 6", 1 and 99 give "at least
// 1".
std::string contagem(std::size_t minimo, std::size_t maximo)
{
    if (minimo == maximo)
        return std::to_string(minimo);
    if (maximo >= 99)
        return "at least " + std::to_string(minimo);
    return std::to_string(minimo) + " to " + std::to_string(maximo);
}

}   // namespace

std::optional<QuebraRegra> ChecaRegrasTipo(const LessonJson& l)
{
    int tipo = std::stoi(l.Tipo);
    std::string nome = "type " + l.Tipo;
    // A type with no row, such as 5, gets no check of its answer count.
    for (const Regra& r : k_respostas) {
        if (r.tipo != tipo)
            continue;
        for (std::size_t k = 0; k < l.Perguntas.size() && k < l.Respostas.size(); ++k) {
            std::size_t n = l.Respostas[k].Resp.size();
            if (n < r.minimo || n > r.maximo)
                return QuebraRegra { "Respostas[" + std::to_string(k) + "]",
                    nome + " takes " + contagem(r.minimo, r.maximo) + " answers per question, question " + std::to_string(k) + " has "
                        + std::to_string(n) };
        }
    }
    if (tipo == 24) {
        // The panel's two buttons read exactly these.
        for (std::size_t k = 0; k < l.Perguntas.size() && k < l.Respostas.size(); ++k) {
            // at(0) cannot throw: the type 24 row asks for 1 or more answers, so the loop above
            // has already returned for a question with none.
            const std::string& a = l.Respostas[k].Resp.at(0);
            if (a != "Yes" && a != "No")
                return QuebraRegra { "Respostas[" + std::to_string(k) + "][0]",
                    nome + " is answered with its \"Yes\" or \"No\" button, question " + std::to_string(k) + " expects \"" + a + "\"" };
        }
    }
    if (tipo == 16 || tipo == 19 || tipo == 27) {
        // The empty test must come first, since std::stoi throws on an empty string.
        if (l.Imagem.empty() || std::stoi(l.Imagem) < 1)
            return QuebraRegra { "Imagem", nome + " shows \"Imagem\" pictures: it needs 1 or more, got \"" + l.Imagem + "\"" };
    }
    if (tipo == 20 || tipo == 24) {
        if (l.Timer.empty() || std::stoi(l.Timer) < 1)
            return QuebraRegra { "Timer", nome + " counts \"Timer\" seconds down: it needs 1 or more, got \"" + l.Timer + "\"" };
    }
    return std::nullopt;
}

}   // namespace aula::content
