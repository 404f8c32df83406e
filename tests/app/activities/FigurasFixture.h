// The lesson screen with the panels of the picture, piece, listening and
// countdown types (16 to 21, 24, 25, 27), a picture decoder that tells the
// pictures apart, and records with their own picture count and timer.
#pragma once

#include "tests/app/lesson/LessonScreenFixture.h"

#include "app/activities/AtividadeBase.h"

#include <string>
#include <vector>

namespace lessontest {

// Pictures from bodies "img<k>" are 100 + k pixels wide; anything else is
// not a picture.
class ImagensNumeradas : public engine::Images {
public:
    std::shared_ptr<engine::Image> decode(std::string_view bytes) override
    {
        if (bytes.rfind("img", 0) != 0)
            return nullptr;
        auto img = std::make_shared<engine::Image>();
        img->width = 100 + std::stoi(std::string(bytes.substr(3)));
        img->height = 80;
        return img;
    }
};

class FigurasTest : public LessonScreenTest {
protected:
    ImagensNumeradas imagens;

    void SetUp() override
    {
        LessonScreenTest::SetUp();
        comPaineis({ 16, 17, 18, 19, 20, 21, 24, 25, 27 });
        monta(&imagens);
    }

    // Picture m of the lesson answers with body "img<m>" (PNG and JPEG).
    void figuras(std::initializer_list<int> numeros)
    {
        for (int m : numeros) {
            http.responde("/Imagens/12_Lesson1_" + std::to_string(m) + ".png", "img" + std::to_string(m));
            http.responde("/Imagens/12_Lesson1_" + std::to_string(m) + ".jpg", "img" + std::to_string(m));
        }
    }
    // Every recording answers, named after its file.
    void gravacoes(int n, const std::string& sufixo = "")
    {
        for (int k = 1; k <= n; ++k) {
            std::string nome = "12_Lesson1_" + std::to_string(k) + sufixo;
            http.responde("/Audios/" + nome + ".mp3", nome);
        }
    }
    // Opens the panel and runs until it is shown (downloads done).
    void joga(int tipo)
    {
        abre("TipoJogo_" + std::to_string(tipo));
        ASSERT_TRUE(ate([&] { return painel(0).shown(); }, 1200)) << "still loading";
    }

    // Shown, not removed children of `pai`, in child order.
    static std::vector<engine::Node*> vivos(engine::Node& pai)
    {
        std::vector<engine::Node*> v;
        for (auto& c : pai.children())
            if (c->shown() && !c->queued_for_removal())
                v.push_back(c.get());
        return v;
    }
    static std::vector<std::string> nomes(engine::Node& pai)
    {
        std::vector<std::string> v;
        for (auto* c : vivos(pai))
            v.push_back(c->name());
        return v;
    }
    // The width of the picture a node (or its subtree) shows: 100 + its
    // number, 0 for the "no picture" tile.
    static int figuraDe(const engine::Node* n)
    {
        auto* p = n ? n->get_in_children<engine::Picture>() : nullptr;
        if (!p)
            return -1;
        return p->image() ? p->image()->width : (p->asset() == "Images/no_picture.png" ? 0 : -1);
    }
    // Presses the shown button whose text is `texto` among the children of `pai`.
    void aperta(engine::Node& pai, const std::string& texto)
    {
        for (auto* c : vivos(pai))
            if (app::TextoDoBotao(c) == texto) {
                clica(c);
                return;
            }
        FAIL() << "no button " << texto;
    }
    std::string contador() { return texto(lesson().CampoQuantidadeRodada); }
};

}   // namespace lessontest
