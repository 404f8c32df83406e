// Screen designs: any text given as a design either loads or is a load
// error naming what is wrong; a loaded one is awakened and laid out.
#include "engine/Design.h"
#include "engine/Screens.h"
#include "fuzz/Harness.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& a = fuzz::app_instance();
    static engine::DesignLoader loader(AULA_ASSETS_DIR);
    engine::LoadError erro;
    auto no = loader.load_text(std::string(fuzz::as_text(data, size)), "Fuzz.json", &erro);
    if (!no) {
        FUZZ_CHECK(!erro.reason.empty(), "refused without a reason");
        return 0;
    }
    // A screen opened takes its place at the end of the frame.
    static bool aberta = [&] {
        std::string motivo;
        bool ok = a.engine->screens().open("MenuPrincipal", &motivo);
        a.frames(1);
        if (!ok)
            std::fprintf(stderr, "MenuPrincipal: %s\n", motivo.c_str());
        return ok;
    }();
    FUZZ_CHECK(aberta && !a.engine->screens().roots().empty());
    engine::Node* raiz = a.engine->screens().roots().back()->add_child(std::move(no));
    raiz->awaken_tree();
    a.frames(2);
    raiz->queue_free();
    a.frames(1);
    return 0;
}
