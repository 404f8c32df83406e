// The lesson screen with the panels of the pick-list, typed-answer and
// per-question-button types (4, 7, 8, 10, 11, 12, 13, 14, 26), reached
// through the panels' own nodes as a finger would reach them.
#pragma once

#include "tests/app/lesson/LessonScreenFixture.h"

#include "app/activities/AtividadeBase.h"

#include <string>
#include <vector>

namespace lessontest {

class TiposTest : public LessonScreenTest {
protected:
    ImagensFalsas imagens;

    void SetUp() override
    {
        LessonScreenTest::SetUp();
        monta(&imagens);
        comPaineis({ 4, 7, 8, 10, 11, 12, 13, 14, 26 });
    }

    // The shown children of `box` that carry a text, and their texts.
    std::vector<std::string> textos(engine::Node& box)
    {
        std::vector<std::string> v;
        for (auto& b : box.children())
            if (b->shown() && !b->queued_for_removal() && b->name() != "BtnCheck")
                v.push_back(app::TextoDoBotao(b.get()));
        return v;
    }
    // The shown child of `box` carrying `resposta`.
    engine::Node* botao(engine::Node& box, const std::string& resposta)
    {
        for (auto& b : box.children())
            if (b->shown() && !b->queued_for_removal() && app::TextoDoBotao(b.get()) == resposta)
                return b.get();
        return nullptr;
    }
    void aperta(engine::Node& box, const std::string& resposta)
    {
        engine::Node* b = botao(box, resposta);
        ASSERT_NE(b, nullptr) << "no button " << resposta;
        clica(*b);
    }
    // Frames until the activity is up (its downloads answered) and the gate open.
    bool pronta(double s = 5)
    {
        return ate([this] { return !painel(4).shown() && painel(5).shown() && app::ControleLesson::PodeClicar; },
            static_cast<int>(s * 60) + 1);
    }
    bool portaAberta(double s = 5)
    {
        return ate([] { return app::ControleLesson::PodeClicar; }, static_cast<int>(s * 60) + 1);
    }
    // Records of book 12 "Lesson 1" made from (question, answers, complete, audio).
    struct Q {
        std::string pergunta, respostas, completa, audio;
    };
    void com(const std::vector<Q>& qs)
    {
        std::vector<std::string> lista;
        for (size_t i = 0; i < qs.size(); ++i)
            lista.push_back(registro(qs[i].pergunta, qs[i].respostas, qs[i].completa, qs[i].audio, 345 + static_cast<int>(i)));
        registros(lista);
    }
    // Every recording and picture of the lesson answers with its own name.
    void midiaTodaPresente()
    {
        http.responde("/Audios/", "clip");
        http.responde("/Imagens/", "img");
    }
};

}   // namespace lessontest
