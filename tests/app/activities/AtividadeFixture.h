// The lesson screen with the activity panels of the button-choice and
// five-recording types, reached through the panel's own nodes as a finger
// would reach them.
#pragma once

#include "tests/app/lesson/LessonScreenFixture.h"

#include "app/activities/AtividadeBase.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lessontest {

class AtividadeTest : public LessonScreenTest {
protected:
    ImagensFalsas imagens;

    void SetUp() override
    {
        LessonScreenTest::SetUp();
        monta(&imagens);
        comPaineis({ 2, 3, 5, 6, 9, 15, 22, 23 });
    }

    engine::Node& botoes() { return no("BoxBotoes"); }
    std::string pergunta() { return texto(&no("TxtPergunta")); }
    // The answers on the shown buttons, in child order.
    std::vector<std::string> mostradas()
    {
        std::vector<std::string> v;
        for (auto& b : botoes().children())
            if (b->shown())
                v.push_back(app::TextoDoBotao(b.get()));
        return v;
    }
    std::vector<std::string> ordenadas()
    {
        auto v = mostradas();
        std::sort(v.begin(), v.end());
        return v;
    }
    // Presses the shown button carrying `resposta` (the last one, for twins).
    void aperta(const std::string& resposta)
    {
        engine::Node* alvo = nullptr;
        for (auto& b : botoes().children())
            if (b->shown() && app::TextoDoBotao(b.get()) == resposta)
                alvo = b.get();
        ASSERT_NE(alvo, nullptr) << "no button " << resposta;
        alvo->get<engine::Button>()->click();
    }
    // Frames until the activity shows and its gate opens (at most `s` seconds).
    bool portaAberta(double s = 5)
    {
        return ate([&] { return painel(0).shown() && app::ControleLesson::PodeClicar; }, static_cast<int>(s * 60) + 1);
    }
};

}   // namespace lessontest
