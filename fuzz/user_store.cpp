// The user store as found on the device: whatever it holds, loading it and
// writing it back is stable, and the app can go on from it.
#include "fuzz/Harness.h"

using app::ControleInfos;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& a = fuzz::app_instance();
    a.reset();
    a.prefs.values[ControleInfos::k_chaveSave] = std::string(fuzz::as_text(data, size));
    ControleInfos::LoadSave();
    auto primeiro = ControleInfos::StrSave;
    ControleInfos::SaveData();
    ControleInfos::StrSave = {};
    ControleInfos::LoadSave();
    const auto& segundo = ControleInfos::StrSave;
    FUZZ_CHECK(segundo.IDUser == primeiro.IDUser && segundo.Aluno == primeiro.Aluno
            && segundo.ListaLivros == primeiro.ListaLivros,
        "the user store changes when written back");
    ControleInfos::VerificaLivroUsuario("12");
    ControleInfos::AddLivroUser("12", "English Time 12");
    return 0;
}
