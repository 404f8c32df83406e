/*
 * Decides which of a record's two texts is asked and which completes the answer, reading the book
 * and lesson from ControleLesson at each call.
 */
#include "app/activities/Game_Tipo6.h"

#include "app/server/ControleInfos.h"

namespace app {

AULA_CONTROLLER(Game_Tipo6);

bool Game_Tipo6::LicaoTrocada()
{
    return ControleLesson::IdLivro == "70" && (ControleLesson::StrLesson == "Lesson 7" || ControleLesson::StrLesson == "Lesson 8");
}

void Game_Tipo6::PreparaQuestao(const InfoGameTipo1&)
{
    ControleInfos::Debug("Livro: " + ControleLesson::IdLivro + " Lesson: " + ControleLesson::StrLesson);
}

const std::string& Game_Tipo6::TextoPergunta(const InfoGameTipo1& q) const
{
    return LicaoTrocada() ? q.RespostaCompleta : q.Pergunta;
}

const std::string& Game_Tipo6::TextoCompleto(const InfoGameTipo1& q) const
{
    // Mirrors TextoPergunta through the same test, so both texts swap together.
    return LicaoTrocada() ? q.Pergunta : q.RespostaCompleta;
}

}   // namespace app
