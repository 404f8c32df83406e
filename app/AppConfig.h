// App-wide settings: the first screen and the server addresses (build-time
// defaults, overridden by the settings file given to the app).
#pragma once

#include <string>

namespace app {

inline constexpr const char* k_first_screen = "Inicio";

struct Settings {
    std::string production { AULA_URL_PRODUCTION };
    std::string staging { AULA_URL_STAGING };
    std::string portal { AULA_URL_PORTAL };
    std::string connectivity { AULA_URL_CONNECTIVITY };
    std::string ca_file;   // empty: the system's CA bundle
    bool homolog { AULA_HOMOLOG != 0 };
};

inline Settings& settings()
{
    static Settings s;
    return s;
}

}   // namespace app
