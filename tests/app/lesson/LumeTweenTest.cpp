/*
 * Builds small JSON screens around LumeTween and samples its animations at chosen moments. An
 * animation starts either when its object is shown or when a test calls fun_alpha or fun_fill. The
 * test then steps with ate, which takes a running time and not an interval, or with quadro, which
 * runs single frames. Expected end times are espera plus tempo, except for the fill, where tempo
 * is the size of a step.
 */
#include "app/lesson/LumeTween.h"

#include "engine/Components.h"
#include "tests/app/AppHarness.h"

using app::LumeTween;
using apptest::LessonUtilTest;

namespace {

class LumeTweenTest : public LessonUtilTest {
protected:
    // A screen with one object "Obj" carrying a LumeTween with `campos`.
    engine::Node& objeto(const std::string& campos, const std::string& extra = "")
    {
        // campos is pasted inside the fields object, so it holds members without outer braces.
        // extra lands between two members of "Obj" and must bring its own leading comma.
        engine::Node& root = tela("Tela", apptest::canvas(R"({"name":"Obj","rect":{"size":[100,100]},
            "components":[{"type":"Picture"}]
            )" + extra + R"(,"controllers":[{"type":"LumeTween","fields":{)"
                                              + campos + "}}]}"));
        return *root.find_child("Obj");
    }
};

TEST_F(LumeTweenTest, PositionWithDestroiGORemovesItsObjectAfterDelayPlusLength)
{
    // Held as a NodeRef because the object is destroyed during the test; a plain reference would
    // dangle, while this one turns false.
    engine::NodeRef obj = &objeto(R"("posicao":{"ativo":true,"destino":[50,-20],"tempo":0.3,"espera":0.5,"DestroiGO":true})");
    ate(0.45);
    EXPECT_EQ(obj->rect().anchored_position, (engine::Vec2 { 0, 0 }));
    // Delay 0.5 plus length 0.3 ends at 0.8, so this stops one frame short: the object must still
    // exist, with x close to 50.
    ate(0.8 - 1.0 / 60);
    ASSERT_TRUE(obj);
    EXPECT_NEAR(obj->rect().anchored_position.x, 50, 5);
    quadro();   // 0.8 s: removed at the end of this frame
    EXPECT_FALSE(obj);
}

TEST_F(LumeTweenTest, FadeFromZeroIsInvisibleAtOnceThenFadesInAfterTheDelay)
{
    // With doEstadoAtual false, inicio is applied at once and not when the delay ends, so the
    // object does not flash at full opacity during the first second.
    engine::Node& obj = objeto(R"("varAlpha":{"ativo":true,"doEstadoAtual":false,"inicio":0,"destino":1,"tempo":0.5,"espera":1})");
    EXPECT_FLOAT_EQ(obj.opacity(), 0);
    ate(1.0 - 1.0 / 60);
    EXPECT_FLOAT_EQ(obj.opacity(), 0);
    // Halfway through the fade, which runs from 1.0 to 1.5; the wide band avoids depending on the
    // exact curve.
    ate(1.25);
    EXPECT_GT(obj.opacity(), 0.3f);
    EXPECT_LT(obj.opacity(), 0.7f);
    ate(1.6);
    EXPECT_FLOAT_EQ(obj.opacity(), 1);
    EXPECT_TRUE(obj.shown());
}

TEST_F(LumeTweenTest, FadeThatHidesShowsTheObjectThenHidesItAfterTheFade)
{
    // The component sits on a shown object and animates a hidden one.
    engine::Node& root = tela("Tela", apptest::canvas(R"(
        {"name":"Obj","shown":false},
        {"name":"Controle","controllers":[{"type":"LumeTween","fields":{"go":"Obj",
            "varAlpha":{"inicio":1,"destino":0,"tempo":0.5,"espera":0.2}}}]})"));
    engine::Node& obj = *root.find_child("Obj");
    // varAlpha has no ativo here, so the fade is started by hand. The object stays hidden through
    // the 0.2 delay, is shown for the fade from 0.2 to 0.7, and is hidden again after it.
    root.find_child("Controle")->get<LumeTween>()->fun_alpha(true);
    EXPECT_FALSE(obj.shown());
    ate(0.25);
    EXPECT_TRUE(obj.shown());
    ate(0.7 - 1.0 / 60);
    EXPECT_TRUE(obj.shown());
    ate(0.75);
    EXPECT_FALSE(obj.shown());
    EXPECT_FLOAT_EQ(obj.opacity(), 0);
}

TEST_F(LumeTweenTest, EveryActiveAnimationStartsAgainEachTimeTheObjectIsShown)
{
    engine::Node& obj = objeto(R"(
        "escala":{"ativo":true,"doEstadoAtual":false,"inicio":[0,0,1],"destino":[1,1,1],"tempo":0.2,"tipo":"OutBack"},
        "rotacao":{"ativo":true,"doEstadoAtual":false,"inicio":[0,0,90],"destino":[0,0,0],"tempo":0.2,"espera":0.1})");
    // Both start values hold before any frame has run, even for the rotation, which still has a
    // 0.1 delay ahead of it.
    EXPECT_EQ(obj.rect().scale, (engine::Vec2 { 0, 0 }));
    EXPECT_FLOAT_EQ(obj.rect().rotation, 90);
    ate(0.5);
    EXPECT_EQ(obj.rect().scale, (engine::Vec2 { 1, 1 }));
    EXPECT_FLOAT_EQ(obj.rect().rotation, 0);

    // No frame runs between hiding, showing and the checks, so the start values must be put back
    // within set_shown itself.
    obj.set_shown(false);
    obj.set_shown(true);
    EXPECT_EQ(obj.rect().scale, (engine::Vec2 { 0, 0 }));
    EXPECT_FLOAT_EQ(obj.rect().rotation, 90);
}

TEST_F(LumeTweenTest, HidingStopsTheTasksButNotTheTweensAlreadyStarted)
{
    engine::NodeRef obj = &objeto(R"(
        "escala":{"ativo":true,"destino":[2,2],"tempo":1},
        "posicao":{"ativo":true,"destino":[80,0],"tempo":0.3,"espera":0.5,"DestroiGO":true})");
    // At 0.2 the scale tween is already running, while the position is still waiting out its 0.5
    // delay in a task. Hiding drops that task, so neither the move nor the removal happens, but
    // the scale still reaches 2.
    ate(0.2);
    obj->set_shown(false);
    ate(2);
    ASSERT_TRUE(obj);   // the removal never came
    EXPECT_EQ(obj->rect().anchored_position, (engine::Vec2 { 0, 0 }));
    EXPECT_EQ(obj->rect().scale, (engine::Vec2 { 2, 2 }));
    EXPECT_EQ(engine->tasks().task_count(), 0u);
}

TEST_F(LumeTweenTest, ScaleSoundPlaysWhenTheScaleStarts)
{
    engine::Node& root = tela("Tela", apptest::canvas(R"(
        {"name":"Som","components":[{"type":"SoundPlayer"}]},
        {"name":"Obj","controllers":[{"type":"LumeTween","fields":{"audioS":"Som",
            "escala":{"ativo":true,"destino":[1.2,1.2],"tempo":0.2,"espera":0.5,"temSom":true}}}]})"));
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "pop";
    root.find_child("Som")->get<engine::SoundPlayer>()->set_clip(clip);
    // The sound belongs to the end of the delay at 0.5, so one check falls just before it and one
    // just after.
    ate(0.45);
    EXPECT_TRUE(audio.tocados.empty());
    ate(0.55);
    EXPECT_EQ(audio.tocados, (std::vector<std::string> { "pop" }));
}

TEST_F(LumeTweenTest, FillRunsOnlyWhenStartedAndStepsUntilFull)
{
    struct Case {
        double tempo;
        std::vector<float> depois_de_cada_quadro;   // one step per frame at these sizes
    };
    const Case cases[] = {
        { 0.3, { 0.3f, 0.6f, 0.9f, 1.0f, 1.0f } },   // 1/0.3 = 3.3: four steps, the last one clamped
        { 0.25, { 0.25f, 0.5f, 0.75f, 1.0f } },
        { 0.0, { 0.0f, 0.0f } },   // no step at all, and no endless loop
    };
    for (auto& c : cases) {
        engine::Node& obj = objeto(R"("preencherFill":{"ativo":true,"doEstadoAtual":false,"inicio":0,"tempo":)"
            + std::to_string(c.tempo) + "}");
        auto* pic = obj.get<engine::Picture>();
        // Even with ativo true the fill does not start on showing; the picture stays full for
        // three frames until fun_fill is called, which sets inicio before the next frame.
        quadro(3);
        EXPECT_FLOAT_EQ(pic->fill_amount(), 1) << "not started when shown";
        obj.get<LumeTween>()->fun_fill();
        EXPECT_FLOAT_EQ(pic->fill_amount(), 0);
        for (float f : c.depois_de_cada_quadro) {
            quadro();
            EXPECT_NEAR(pic->fill_amount(), f, 1e-5) << c.tempo;
        }
        // One more frame lets the task notice that it is done and leave the task list.
        quadro();
        EXPECT_EQ(engine->tasks().task_count(), 0u) << c.tempo;
        engine->screens().unload("Tela");
        quadro();
    }
}

TEST_F(LumeTweenTest, HundredthStepsFillOnePerFrame)
{
    engine::Node& obj = objeto(R"("preencherFill":{"doEstadoAtual":false,"inicio":0,"tempo":0.01})");
    auto* pic = obj.get<engine::Picture>();
    obj.get<LumeTween>()->fun_fill();
    // 99 steps of 0.01 give 0.99. Repeated additions in floating point need not land exactly on 1,
    // hence the tolerance and the spare frame before the task count is checked.
    quadro(99);
    EXPECT_NEAR(pic->fill_amount(), 0.99f, 1e-4);
    quadro();
    EXPECT_NEAR(pic->fill_amount(), 1.0f, 1e-4);
    quadro();
    EXPECT_EQ(engine->tasks().task_count(), 0u);
}

TEST_F(LumeTweenTest, MisspeltSettingsFailTheDesign)
{
    struct Case {
        const char* campos;
    };
    // In order: an unknown member, an unknown easing name, a vector with too few numbers, and text
    // where a number belongs. Each must stop the screen from loading, with an error that points at
    // a LumeTween field.
    const Case cases[] = {
        { R"("escala":{"ativo":true,"tempp":0.3})" },
        { R"("posicao":{"ativo":true,"tipo":"OutBackk"})" },
        { R"("rotacao":{"destino":[1]})" },
        { R"("varAlpha":{"inicio":"zero"})" },
    };
    for (auto& c : cases) {
        std::string erro;
        EXPECT_FALSE(carrega("Ruim", apptest::canvas(R"({"name":"Obj","controllers":[{"type":"LumeTween","fields":{)" + std::string(c.campos) + "}}]}"),
            &erro))
            << c.campos;
        EXPECT_NE(erro.find("LumeTween field"), std::string::npos) << erro;
    }
}

}   // namespace
