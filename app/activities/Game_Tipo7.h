// Activity type 7: pick the answer from a list (see EscolhaSelect), for a
// question printed in the book: the panel binds no question text, and no
// recordings are fetched. The record's question only titles the review
// list; a title of one or two spaces becomes "Question " and the record's
// position from 0. After a wrong first pick the student may pick again at
// once.
#pragma once

#include "app/activities/EscolhaSelect.h"

#include <string>

namespace app {

// Pergunta is the review title; RespostaCompleta is kept, not shown.
using InfoGameTipo7 = InfoGameTipo1;

class Game_Tipo7 : public EscolhaSelect<Game_Tipo7> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo7>& b) { Descreve(b); }

    // The review title of record `posicao` (from 0) whose field 2 is `campo`.
    static std::string TituloDe(const std::string& campo, int posicao);

    // Settings and steps of EscolhaSelect this type changes.
    static constexpr double k_esperaAposErro = 0;

protected:
    void PreencheLista() override;
};

}   // namespace app
