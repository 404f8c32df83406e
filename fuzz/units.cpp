// The unit list of a login reply ("Unidades*" removed).
#include "app/server/LoginServidor.h"
#include "fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in = fuzz::as_text(data, size);
    auto unidades = app::LoginServidor::LeUnidades(in);
    // A refused list is a valid outcome; only a parsed one is checked.
    if (unidades) {
        for (const auto& u : *unidades) {
            // A '*' or '|' left in a field would mean the split missed a separator.
            FUZZ_CHECK(u.id.find_first_of("*|") == std::string::npos);
            FUZZ_CHECK(u.nome.find_first_of("*|") == std::string::npos);
            FUZZ_CHECK(u.codigo.find_first_of("*|") == std::string::npos);
        }
    }
    return 0;
}
