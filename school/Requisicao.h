// What the stand-in server's files share about one request: its parameters
// and the plain pages it answers with.
#pragma once

#include <httplib.h>

#include <optional>
#include <string>

namespace aula::school {

inline std::optional<std::string> parametro(const httplib::Request& req, const char* chave)
{
    auto it = req.params.find(chave);
    if (it == req.params.end())
        return std::nullopt;
    return it->second;
}

// The parameter, or empty when it is missing.
inline std::string p(const httplib::Request& req, const char* chave)
{
    return parametro(req, chave).value_or("");
}

inline std::string pagina_simples(const std::string& titulo, const std::string& corpo)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + titulo + "</title></head><body>" + corpo + "</body></html>\n";
}

}   // namespace aula::school
