// The app's settings file, read by the loader of the app's own main (built
// into this target under another name).
#define main aula_main
#include "main/main.cpp"
#undef main

#include "fuzz/School.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto arquivo = fuzz::scratch("settings") / "settings.json";
    fuzz::write_file(arquivo, fuzz::as_text(data, size));
    app::Settings s;
    std::string erro = load_settings(arquivo.string(), s);
    if (!erro.empty()) {
        FUZZ_CHECK(erro.find(arquivo.string()) != std::string::npos, "the error does not name the file: %s", erro.c_str());
        return 0;
    }
    // What the app goes on with sends logins over TLS only.
    if (check_addresses(s).empty())
        for (const std::string* endereco : { &s.production, &s.staging, &s.connectivity }) {
            std::string esquema = endereco->substr(0, 8);
            for (char& c : esquema)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            FUZZ_CHECK(esquema == "https://", "accepted the address %s", endereco->c_str());
        }
    return 0;
}
