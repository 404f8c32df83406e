// Reading a stored record by member name, as the user store and the score
// store do: a missing member, or one of another type, leaves the field at its
// default and is noted; members the record does not know are ignored. One
// bad member must not cost the rest of the record.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

namespace app {

class LeituraSalva {
public:
    using json = nlohmann::json;

    void texto(const json& o, const char* nome, std::string& campo)
    {
        if (const json* m = membro(o, nome); m && m->is_string())
            campo = m->get<std::string>();
        else
            padroes.insert(nome);
    }

    void flag(const json& o, const char* nome, bool& campo)
    {
        if (const json* m = membro(o, nome); m && m->is_boolean())
            campo = m->get<bool>();
        else
            padroes.insert(nome);
    }

    // A whole number in the 32-bit range; a float only when it is whole.
    void inteiro32(const json& o, const char* nome, int32_t& campo)
    {
        constexpr int64_t menor = std::numeric_limits<int32_t>::min();
        constexpr int64_t maior = std::numeric_limits<int32_t>::max();
        const json* m = membro(o, nome);
        if (m && m->is_number_unsigned()) {
            if (m->get<uint64_t>() <= uint64_t(maior)) {
                campo = int32_t(m->get<uint64_t>());
                return;
            }
        } else if (m && m->is_number_integer()) {
            if (int64_t v = m->get<int64_t>(); v >= menor && v <= maior) {
                campo = int32_t(v);
                return;
            }
        } else if (m && m->is_number_float()) {
            // Range first: casting a double outside it is undefined.
            if (double d = m->get<double>(); d >= double(menor) && d <= double(maior) && d == std::trunc(d)) {
                campo = int32_t(d);
                return;
            }
        }
        padroes.insert(nome);
    }

    // The array under `nome`; none (noted) when it is missing or not an array.
    const json* lista(const json& o, const char* nome)
    {
        if (const json* m = membro(o, nome); m && m->is_array())
            return m;
        padroes.insert(nome);
        return nullptr;
    }

    // An element of a list that is not an object is read as an empty one, so
    // the elements after it keep their places.
    const json& elemento(const json& e, const char* nome)
    {
        static const json vazio = json::object();
        if (e.is_object())
            return e;
        padroes.insert(nome);
        return vazio;
    }

    // "A, B" of the members that took their default; empty when none did.
    std::string notas() const
    {
        std::string s;
        for (const auto& n : padroes)
            s += (s.empty() ? "" : ", ") + n;
        return s;
    }

    std::set<std::string> padroes;

private:
    static const json* membro(const json& o, const char* nome)
    {
        if (!o.is_object())
            return nullptr;
        auto it = o.find(nome);
        return it == o.end() ? nullptr : &*it;
    }
};

}   // namespace app
