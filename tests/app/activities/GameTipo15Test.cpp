// Activity type 15: PNG pictures over text answers, the top inset of the
// stack when buttons are left over, and the questions without a picture.
#include "tests/app/activities/AtividadeFixture.h"

#include "app/activities/Game_Tipo15.h"

using app::ControleLesson;
using app::Lesson;
using namespace lessontest;

class GameTipo15Test : public AtividadeTest {
protected:
    float recuo() { return botoes().get<engine::VerticalLayout>()->padding().top; }
    engine::Node& imagem() { return no("ImgLesson"); }
};

TEST_F(GameTipo15Test, LeftoverButtonsMoveTheStackDownAndAPictureShowsAtItsOwnSize)
{
    ControleLesson::IdLivro = "53";
    ControleLesson::StrLesson = "Lesson 5";
    registros({
        registro("Weather 1", "It's sunny.|It's raining.", "It's sunny.", "", 345),
        registro("Weather 2", "It's raining.|It's sunny.|It's windy.|It's snowing.", "It's raining.", "", 346),
        registro("Weather 3", "It's snowing.|It's hot.|It's sunny.|It's cloudy.", "It's snowing.", "", 347),
    });
    http.responde("/Imagens/53_Lesson5_1.png", "png");
    http.responde("/Imagens/53_Lesson5_2.png", "", 404);
    http.responde("/Imagens/53_Lesson5_3.png", "png");
    abre("TipoJogo_15");
    ASSERT_TRUE(portaAberta());
    // PNG in every book, one per record, each after a connectivity check.
    EXPECT_EQ(pedidos("/Imagens/").size(), 3u);
    EXPECT_EQ(pedidos(".jpg").size(), 0u);
    EXPECT_EQ(pedidos(app::settings().connectivity).size(), 3u);

    EXPECT_EQ(mostradas().size(), 2u);
    EXPECT_EQ(recuo(), app::Game_Tipo15::k_recuoSobra);
    EXPECT_TRUE(imagem().shown());
    EXPECT_EQ(imagem().rect().size, (engine::Vec2 { 400, 300 }));

    aperta("It's sunny.");
    avanca(2.0);
    ASSERT_TRUE(portaAberta());
    EXPECT_EQ(mostradas().size(), 4u);
    EXPECT_EQ(recuo(), 0);
    EXPECT_FALSE(imagem().shown());   // its picture did not arrive
    aperta("It's raining.");
    EXPECT_EQ(Lesson::Acerto, 2);
    avanca(2.0);
    ASSERT_TRUE(portaAberta());
    EXPECT_TRUE(imagem().shown());   // shown again for a question with a picture
}

TEST_F(GameTipo15Test, NothingOnThePanelChangesAfterAnAnswer)
{
    registros({ registro("What's this?", "a ball|a tree", "It's a ball.", "", 345), registro("Q2", "x|y", "X", "", 346) });
    abre("TipoJogo_15");
    ASSERT_TRUE(portaAberta());
    auto antes = mostradas();
    aperta("a tree");
    EXPECT_EQ(mostradas(), antes);
    engine->step(2.0 - 1.0 / 64);
    EXPECT_FALSE(ControleLesson::PodeClicar);
    engine->step(1.0 / 64);
    EXPECT_TRUE(ControleLesson::PodeClicar);
    aperta("a tree");
    ASSERT_EQ(lesson().ListaReview().size(), 1u);
    EXPECT_EQ(lesson().ListaReview()[0].Titulo, "What's this?");
}
