// Code data, a book's records and the book list, as the app reads them when
// a code is typed, then the lesson they open: whatever the three replies
// hold, the verification ends, the loading overlay is gone, and a lesson
// that opens runs without crashing.
//
// Input: the three payloads separated by a byte 0xFF.
#include "engine/Screens.h"
#include "fuzz/Harness.h"
#include "school/Servidor.h"

using app::ControleInfos;

namespace {

engine::Task<> verifica(bool* fim)
{
    auto t = ControleInfos::VerificarCodigo("EN12A1", false);
    co_await t;
    *fim = true;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& a = fuzz::app_instance();
    a.reset();
    auto p = fuzz::parts(fuzz::as_text(data, size), 3);
    a.http.answer("comando=pegaDadosQR", aula::school::pagina_payload(p[0]));
    a.http.answer("comando=pegaAtvsLivro", aula::school::pagina_payload(p[1]));
    a.http.answer("comando=adm_pega_livros", aula::school::pagina_payload(p[2]));
    ControleInfos::StrSave = { "1003", false, {} };
    ControleInfos::SaveData();
    // The home panel the code is typed on (kept open from the last input
    // unless a lesson replaced it).
    if (a.engine->screens().active() != "MenuPrincipal") {
        std::string erro;
        FUZZ_CHECK(a.engine->screens().open("MenuPrincipal", &erro), "%s", erro.c_str());
        a.frames(1);
    }

    bool fim = false;
    a.engine->start(&a.owner, verifica(&fim));
    for (int i = 0; i < 600 && !fim; ++i)
        a.frames(1);
    FUZZ_CHECK(fim, "the verification never ended");
    a.frames(2);
    FUZZ_CHECK(!ControleInfos::GuardaGO, "the loading overlay stayed up");
    // The lesson on these records, its media failing.
    if (a.engine->screens().active() == "Lesson")
        a.frames(90);
    return 0;
}
