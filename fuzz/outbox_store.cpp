// The outbox as found on the device: whatever it holds, the entries read
// from it are written back and read again unchanged, and a new upload can
// be queued behind them.
#include "app/server/FilaEnvio.h"
#include "fuzz/Harness.h"

using app::FilaEnvio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view texto = fuzz::as_text(data, size);
    std::vector<std::string> ilegiveis;
    auto fila = FilaEnvio::Le(texto, ilegiveis);
    if (!fuzz::utf8(texto))
        return 0;
    std::vector<std::string> de_novo;
    auto relida = FilaEnvio::Le(FilaEnvio::Serializa(fila), de_novo);
    FUZZ_CHECK(de_novo.empty(), "the queue as written back is not readable");
    FUZZ_CHECK(relida == fila, "the queue changes when written back");
    for (const auto& e : fila.Envios)
        FUZZ_CHECK(e.Id < fila.Proximo, "entry #%lld at or beyond the next id %lld", (long long)e.Id, (long long)fila.Proximo);
    return 0;
}
