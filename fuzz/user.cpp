// The user record of a login reply, stored as the app stores it: the user
// and every released book must be found again after reading the store back.
#include "app/server/RegistroAtividade.h"
#include "fuzz/Harness.h"

using app::ControleInfos;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& a = fuzz::app_instance();
    a.reset();
    std::string payload(fuzz::as_text(data, size));
    if (!ControleInfos::GuardaRegistroUsuario(payload, size % 2 == 0) || !fuzz::utf8(payload))
        return 0;
    auto campos = app::Separa(payload, '*');
    FUZZ_CHECK(ControleInfos::StrSave.IDUser == campos[0]);
    auto antes = ControleInfos::StrSave;
    ControleInfos::StrSave = {};
    ControleInfos::LoadSave();
    const auto& lido = ControleInfos::StrSave;
    FUZZ_CHECK(lido.IDUser == antes.IDUser && lido.Aluno == antes.Aluno && lido.ListaLivros == antes.ListaLivros,
        "the stored user does not read back");
    if (lido.Aluno)
        for (const auto& entrada : app::Separa(campos[4], '#')) {
            auto partes = app::Separa(entrada, '|');
            if (partes.size() >= 2)
                FUZZ_CHECK(ControleInfos::VerificaLivroUsuario(partes[0]), "book %s of the record not released", partes[0].c_str());
        }
    return 0;
}
