// The login conversation of the main menu: "login_mobile", and for a user of
// several school units the unit list and "login_unidade".
//
// The main menu component owns one LoginServidor (its login state lives as
// long as the screen) and starts FazLoginNoServidor on its own node, so the
// request dies with the screen. The screen shows its loading panel before
// starting and acts on the answer:
//   Incorreto / Falhou -> msg in the login message field, login button on
//   Logado             -> home panel
//   Unidades           -> hide the login panel, show the unit panel, one
//                         button per unit; a click calls SelecionaUnidade
//                         and starts FazLoginNoServidor(templogin, tempsenha)
// and hides the loading panel in every case.
#pragma once

#include "engine/Task.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Unidade {
    std::string id;       // part 0
    std::string nome;     // part 1, shown on its button
    std::string codigo;   // part 2
    friend bool operator==(const Unidade&, const Unidade&) = default;
};

struct RespostaLogin {
    enum class Tipo {
        Incorreto,
        Logado,
        Unidades,
        Falhou,
    };
    Tipo tipo { Tipo::Falhou };
    std::string msg;                 // Incorreto, Falhou: the text to show
    std::vector<Unidade> unidades;   // Unidades
    std::string nome;                // Logado: the user's name (user record field 2), may be empty
};

class LoginServidor {
public:
    std::string templogin;
    std::string tempsenha;   // memory only: never stored, never logged
    bool MaisdeUmaUnidade { false };
    bool JaescolheuUnidade { false };
    std::string id_unidade;
    std::string cod_plx;

    // Both flags false, the four texts empty (the screen opened).
    void Reseta();
    // A unit button: the next FazLoginNoServidor sends "login_unidade".
    void SelecionaUnidade(const std::string& id, const std::string& codigo);

    engine::Task<RespostaLogin> FazLoginNoServidor(std::string login, std::string password);
    // The same, reporting to a callback (for Engine::start).
    engine::Task<> FazLoginNoServidor(std::string login, std::string password, std::function<void(RespostaLogin)> resposta);

    // The units of a list payload with "Unidades*" already removed; none
    // when a piece has fewer than three parts.
    static std::optional<std::vector<Unidade>> LeUnidades(std::string_view lista);
    // Field 2 of a user record ("ID*N*NAME*KDU*BOOKS"), trimmed; empty when
    // the record has none.
    static std::string NomeDoRegistro(std::string_view registro);
    // The unit list as the debug log gets it: every unit code as "********".
    static std::string MascaraCodigos(std::string_view lista);
};

}   // namespace app
