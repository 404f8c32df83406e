// Activity type 8: pick the answer from a list (see EscolhaSelect), with the
// question's picture when it has one. After a wrong first pick the gate
// opens 2 seconds later. One picture per record (number i + 1), fetched
// before the first question, JPEG except in book "45" lesson "Lesson 12",
// whose pictures are PNG; no recordings.
#pragma once

#include "app/activities/EscolhaSelect.h"

#include <memory>
#include <string>

namespace app {

struct InfoGameTipo8 : InfoGameTipo1 {
    std::shared_ptr<engine::Image> Imagem;
};

class Game_Tipo8 : public EscolhaSelect<Game_Tipo8, InfoGameTipo8> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo8>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef BoxAudioImg;   // its child "ImgLesson" shows the picture

    // Which picture format the lesson's pictures have.
    static Midia FormatoDe(const std::string& idLivro, const std::string& strLesson);

protected:
    // Steps of EscolhaSelect this type changes: pictures instead of recordings.
    void PreencheLista() override { lista = LeQuestoes<InfoGameTipo8>(); }
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override;
    void MostraMidia(const InfoGameTipo8& q) override { MostraImgLesson(BoxAudioImg.get(), q.Imagem); }
};

}   // namespace app
