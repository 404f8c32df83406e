// Reply cutting: any page the server (or anything in its place) sends, and
// the server's own framing of a payload, which must come back intact.
#include "fuzz/Harness.h"
#include "school/Servidor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in = fuzz::as_text(data, size);
    auto cut = app::ControleInfos::RecortaPayload(in);
    FUZZ_CHECK(cut.has_value() == (in.find("\"Label1\">") != std::string_view::npos), "a payload without the marker, or none with it");
    if (cut) {
        FUZZ_CHECK(cut->find('<') == std::string::npos && cut->find('^') == std::string::npos);
        FUZZ_CHECK(cut->size() <= in.size());
    }
    // What the server frames is read back as it was, unless it holds a byte
    // that ends a payload (the server refuses such values in its content).
    std::string payload(in);
    if (payload.find_first_of("<^") == std::string::npos && payload.find("\"Label1\">") == std::string::npos) {
        auto back = app::ControleInfos::RecortaPayload(aula::school::pagina_payload(payload));
        FUZZ_CHECK(back && *back == payload, "payload of %zu bytes not read back", payload.size());
    }
    return 0;
}
