// Activity type 6: text multiple choice on a stack of answer buttons (see
// EscolhaTexto). Two lessons of book 70 carry their texts in swapped
// places: there the completed sentence is the question and the question
// text shows after a right answer.
#pragma once

#include "app/activities/EscolhaTexto.h"

namespace app {

class Game_Tipo6 : public EscolhaTexto<Game_Tipo6> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo6>& b) { Descreve(b); }

    // Book 70, "Lesson 7" and "Lesson 8"; asked each time a text is shown.
    static bool LicaoTrocada();

protected:
    void PreparaQuestao(const InfoGameTipo1& q) override;
    const std::string& TextoPergunta(const InfoGameTipo1& q) const override;
    const std::string& TextoCompleto(const InfoGameTipo1& q) const override;
};

}   // namespace app
