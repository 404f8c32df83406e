/*
 * Adds the picture box to the inherited bindings and downloads the list's pictures in the one
 * format chosen for the current book and lesson.
 */
#include "app/activities/Game_Tipo8.h"

namespace app {

AULA_CONTROLLER(Game_Tipo8);

void Game_Tipo8::describe(engine::ControllerBuilder<Game_Tipo8>& b)
{
    Descreve(b);
    b.field("BoxAudioImg", &Game_Tipo8::BoxAudioImg);
}

Midia Game_Tipo8::FormatoDe(const std::string& idLivro, const std::string& strLesson)
{
    // Both parts must match: book "45" with "Lesson 1" still gives Jpeg.
    return idLivro == "45" && strLesson == "Lesson 12" ? Midia::Png : Midia::Jpeg;
}

engine::Task<bool> Game_Tipo8::BaixaMidia()
{
    return BaixaImagensEm(lista, &InfoGameTipo8::Imagem, FormatoDe(ControleLesson::IdLivro, ControleLesson::StrLesson));
}

}   // namespace app
