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
    return idLivro == "45" && strLesson == "Lesson 12" ? Midia::Png : Midia::Jpeg;
}

engine::Task<bool> Game_Tipo8::BaixaMidia()
{
    return BaixaImagens(static_cast<int>(lista.size()), FormatoDe(ControleLesson::IdLivro, ControleLesson::StrLesson),
        [this](int i, std::shared_ptr<engine::Image> img) { lista[static_cast<size_t>(i)].Imagem = std::move(img); });
}

} // namespace app
