// Activity records: a book's reply split into records, each read field by
// field, the answer list and the numeric fields.
#include "app/server/RegistroAtividade.h"
#include "fuzz/Harness.h"

using app::RegistroAtividade;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in = fuzz::as_text(data, size);
    for (auto& texto : RegistroAtividade::SeparaRegistros(in)) {
        FUZZ_CHECK(texto.size() >= 2 && texto.find("$$") == std::string::npos);
        RegistroAtividade r(texto);
        std::string junto;
        for (size_t i = 0; i < r.quantidade(); ++i)
            junto += (i ? "#" : "") + r.campo(i);
        FUZZ_CHECK(junto == r.texto(), "fields do not join back to the record");
        FUZZ_CHECK(r.campo(r.quantidade() + 3).empty());
        auto respostas = r.ListaRespostas();
        FUZZ_CHECK(!respostas.empty());
        if (r.completo()) {
            FUZZ_CHECK(r.quantidade() >= RegistroAtividade::k_campos);
            FUZZ_CHECK(r.numero(RegistroAtividade::IdRodada) && r.numero(RegistroAtividade::NumeroLesson));
        }
    }
    return 0;
}
