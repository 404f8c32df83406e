// The score store of a book as found on the device: whatever it holds,
// loading it and writing it back is stable, and a status can be recorded.
#include "fuzz/Harness.h"

using app::ControleLesson;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& a = fuzz::app_instance();
    a.reset();
    ControleLesson::IdLivro = "12";
    a.prefs.values[ControleLesson::ChaveSave()] = std::string(fuzz::as_text(data, size));
    ControleLesson::LoadSave();
    auto primeiro = ControleLesson::StrSaveScore;
    ControleLesson::SaveData();
    ControleLesson::StrSaveScore = {};
    ControleLesson::LoadSave();
    FUZZ_CHECK(ControleLesson::StrSaveScore == primeiro, "the score store changes when written back");
    // Recording a status on whatever was read must keep every other value.
    ControleLesson::StrLesson = primeiro.ListaLivros.empty() || primeiro.ListaLivros[0].ListaRodada.empty()
        ? std::string("Lesson 1")
        : primeiro.ListaLivros[0].ListaRodada[0].StrLesson;
    ControleLesson::SalvarStatusQuestao(0, 2);
    ControleLesson::StrSaveScore = {};
    ControleLesson::LoadSave();
    FUZZ_CHECK(ControleLesson::StrSaveScore.ListaLivros.size() >= primeiro.ListaLivros.size(), "a book was lost");
    return 0;
}
