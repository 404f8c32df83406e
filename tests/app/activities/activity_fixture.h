// The lesson screen with the activity panels of the button-choice and
// five-recording types, reached through the panel's own nodes as a finger
// would reach them.
#pragma once

#include "tests/app/lesson/lesson_screen_fixture.h"

#include "app/activities/AtividadeBase.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace lessontest {

// Every body decodes to a picture of 400 x 300 pixels.
class FakeImages : public engine::Images {
public:
    std::shared_ptr<engine::Image> decode(std::string_view) override
    {
        auto img = std::make_shared<engine::Image>();
        img->width = 400;
        img->height = 300;
        return img;
    }
};

class AtividadeTest : public LessonScreenTest {
protected:
    FakeImages imagens;

    void SetUp() override
    {
        LessonScreenTest::SetUp();
        // The same engine, with pictures.
        engine::Services s = engine->services();
        s.images = &imagens;
        engine.reset();
        engine = std::make_unique<engine::Engine>(s, pasta);
        namespace fs = std::filesystem;
        const fs::path real = fs::path(AULA_SOURCE_DIR) / "assets" / "Prefabs";
        for (int t : { 2, 3, 5, 6, 9, 15, 22, 23 }) {
            const std::string nome = "TipoJogo_" + std::to_string(t) + ".json";
            fs::create_symlink(real / nome, fs::path(pasta) / "Prefabs" / nome);
        }
    }

    engine::Node& painelAtividade()
    {
        engine::Node* p = lesson().PainelAtividade();
        if (!p)
            throw std::runtime_error("no activity panel");
        return *p;
    }
    engine::Node& no(const std::string& nome)
    {
        engine::Node* n = painelAtividade().find_descendant(nome);
        if (!n)
            throw std::runtime_error("no node " + nome);
        return *n;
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
    bool feedback(size_t i) { return mostrado(lesson().ListaBoxAcertoErro[i]); }
    // Frames until the activity shows and its gate opens (at most `s` seconds).
    bool portaAberta(double s = 5)
    {
        return ate([&] { return painel(0).shown() && app::ControleLesson::PodeClicar; }, static_cast<int>(s * 60) + 1);
    }
};

} // namespace lessontest
