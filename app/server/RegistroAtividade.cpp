/*
 * Cuts server text into owned strings and reads one record's fields by index. SeparaRegistros
 * yields the record texts, the constructor cuts one into fields, and number and list reads go
 * through campo.
 */
#include "app/server/RegistroAtividade.h"

#include <charconv>

namespace app {

std::vector<std::string> Separa(std::string_view texto, char sep)
{
    return Separa(texto, std::string_view(&sep, 1));
}

std::vector<std::string> Separa(std::string_view texto, std::string_view sep)
{
    std::vector<std::string> partes;
    // An empty separator would match at inicio without advancing it, and the loop below would
    // never end.
    if (sep.empty()) {
        partes.emplace_back(texto);
        return partes;
    }
    size_t inicio = 0;
    for (;;) {
        size_t p = texto.find(sep, inicio);
        if (p == std::string_view::npos) {
            partes.emplace_back(texto.substr(inicio));
            return partes;
        }
        partes.emplace_back(texto.substr(inicio, p - inicio));
        inicio = p + sep.size();
    }
}

std::optional<int> ParaInteiro(std::string_view texto)
{
    if (texto.empty())
        return std::nullopt;
    // from_chars takes no '+' and no spaces, which is what a decimal field is.
    int valor = 0;
    auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // An out-of-range number sets erro; "12a" parses as 12 but leaves fim at the 'a'.
    if (erro != std::errc() || fim != texto.data() + texto.size())
        return std::nullopt;
    return valor;
}

// Cut from m_texto because texto is already moved from, so m_texto must stay declared before
// m_campos.
RegistroAtividade::RegistroAtividade(std::string texto)
    : m_texto(std::move(texto))
    , m_campos(Separa(m_texto, '#'))
{
}

std::vector<std::string> RegistroAtividade::SeparaRegistros(std::string_view payload)
{
    std::vector<std::string> registros;
    for (auto& peca : Separa(payload, "$$"))
        if (peca.size() >= 2)
            registros.push_back(std::move(peca));
    return registros;
}

const std::string& RegistroAtividade::campo(size_t i) const
{
    // Static, since the returned reference must outlive this call.
    static const std::string vazio;
    return i < m_campos.size() ? m_campos[i] : vazio;
}

std::vector<std::string> RegistroAtividade::ListaRespostas() const { return Separa(campo(Respostas), '|'); }

bool RegistroAtividade::completo() const
{
    // MontaEsqueleto dereferences the IdRodada number unchecked, relying on this test.
    return m_campos.size() >= k_campos && numero(NumeroLesson) && numero(IdRodada);
}

}   // namespace app
