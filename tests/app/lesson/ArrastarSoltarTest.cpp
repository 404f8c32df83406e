/*
 * Drives a draggable piece with simulated pointer input and checks where it ends up and which
 * drops reach a recording controller on the screen's root. A test opens a screen from a JSON
 * design, moves or taps the piece, runs some frames and then reads the piece's position and the
 * recorded drops. A drop can arrive by dragging, or by tapping the piece and then the answer
 * place. The tapped selection is static state shared by all pieces, so it is cleared whenever a
 * screen is opened.
 */
#include "app/lesson/ArrastarSoltar.h"

#include "engine/Input.h"
#include "tests/app/AppHarness.h"

using app::ArrastarSoltar;
using apptest::LessonUtilTest;

// What the pieces' events reach, on the screen's root.
class RegistroSoltar : public engine::Controller<RegistroSoltar> {
public:
    // The strings given here are the operation names that the design's "events" entries use, so
    // renaming one means changing the JSON in tela_com_peca too.
    static void describe(engine::ControllerBuilder<RegistroSoltar>& b)
    {
        b.op("Soltou", &RegistroSoltar::Soltou).op("Som", &RegistroSoltar::Som);
    }
    void Soltou(engine::Node* peca) { soltas.push_back(peca); }
    void Som() { ++sons; }
    // Pieces in the order their drops arrived, as plain pointers that own nothing. They are
    // compared by address, which is how a copy is told from the piece it was cloned from.
    std::vector<engine::Node*> soltas;
    int sons { 0 };
};
AULA_CONTROLLER(RegistroSoltar);

namespace {

using engine::Vec2;

// The piece starts centred at (160, 640), the answer place is centred at
// (560, 640), an untagged trigger area at (360, 1000); one design unit is
// one pixel.
std::string tela_com_peca(const std::string& campos = "")
{
    // `campos` is spliced in front of "ID":3, and JSON allows no leading comma, so the separator
    // is added only when there are fields. Callers pass their fields without a trailing comma.
    std::string virgula = campos.empty() ? "" : ",";
    // Offsets count from the middle of the screen with y growing downward: (-200, 0) lands on
    // (160, 640), (0, 360) on (360, 1000). The piece comes first among the children, so a move to
    // the front shows as a changed sibling index.
    return apptest::canvas(R"(
        {"name":"Peca","rect":{"pos":[-200,0],"size":[90,90]},
         "components":[{"type":"Shape"},{"type":"Collider"},
            {"type":"Button","on_click":[{"target":"Peca","controller":"ArrastarSoltar","op":"Selecionar"}]}],
         "controllers":[{"type":"ArrastarSoltar","fields":{)"
            + campos + virgula + R"("ID":3},
            "events":{"EventoSoltar":[{"controller":"RegistroSoltar","op":"Soltou","arg":{"node":"Peca"}}],
                      "EventoTocarSom":[{"controller":"RegistroSoltar","op":"Som"}]}}]},
        {"name":"Alvo","tag":"Colisor","rect":{"pos":[200,0],"size":[140,140]},
         "components":[{"type":"Shape"},{"type":"TriggerArea"},
            {"type":"Button","on_click":[{"target":"Alvo","controller":"AlvoSoltar","op":"ReceberPeca"}]}],
         "controllers":[{"type":"AlvoSoltar"}]},
        {"name":"Enfeite","rect":{"pos":[0,360],"size":[140,140]},
         "components":[{"type":"Shape"},{"type":"TriggerArea"}]},
        {"name":"Outro","rect":{"pos":[0,-400],"size":[50,50]},"components":[{"type":"Shape"}]})",
        R"(,"controllers":[{"type":"RegistroSoltar"}])");
}

class ArrastarTest : public LessonUtilTest {
protected:
    engine::Node* root { nullptr };
    engine::Node* peca { nullptr };
    RegistroSoltar* registro { nullptr };
    // Must agree with the piece's "pos" in the design. The tests compare positions with it
    // exactly.
    const Vec2 inicio { 160, 640 };

    // Opens a fresh screen and points the fixture at its nodes. The selected piece is held
    // statically and could survive from an earlier screen, hence the final reset.
    void abre(const std::string& campos = "")
    {
        root = &tela("Tela", tela_com_peca(campos));
        peca = root->find_child("Peca");
        registro = root->get<RegistroSoltar>();
        ArrastarSoltar::Deselecionar();
    }
    // A finger from `de` to `ate` in `passos` moves, one frame each.
    void move(Vec2 de, Vec2 ate, int passos = 6, bool pressiona = true)
    {
        // With `pressiona` false the finger stays down from an earlier call, so two calls can form
        // one drag with a bend in it.
        if (pressiona)
            engine->input().pointer_down(de);
        // Counting from 1 to `passos` makes the last move land exactly on `ate`. From (130, 640)
        // to (230, 790) in 5 moves, the first goes to (150, 670).
        for (int i = 1; i <= passos; ++i) {
            engine->input().pointer_move(de + (ate - de) * (static_cast<float>(i) / passos));
            quadro();
        }
    }
    void solta(Vec2 p)
    {
        // The frames after the release give the drop and the way back time to finish before a test
        // looks.
        engine->input().pointer_up(p);
        quadro(3);
    }
    Vec2 pos() const { return peca->world_position(); }
};

TEST_F(ArrastarTest, ReleasedOverTheAnswerPlaceJumpsBackAndFiresOnce)
{
    struct Case {
        const char* alvo;
        size_t disparos;
    };
    const Case cases[] = { { "Alvo", 1 }, { "Enfeite", 0 } };   // only the tagged area counts
    for (auto& c : cases) {
        abre();
        std::string motivo;
        ASSERT_TRUE(engine->input().drag_node(*peca, *root->find_child(c.alvo), &motivo)) << motivo;
        quadro(5);
        EXPECT_EQ(pos(), inicio) << c.alvo;
        ASSERT_EQ(registro->soltas.size(), c.disparos) << c.alvo;
        if (c.disparos) {
            EXPECT_EQ(registro->soltas[0], peca);
        }
        // The next case opens a screen of the same name. Until abre runs again, root, peca and
        // registro must not be used.
        engine->screens().unload("Tela");
        quadro();
    }
}

TEST_F(ArrastarTest, DraggedAcrossTheAnswerPlaceAndReleasedOutsideFiresNothing)
{
    abre();
    move(inicio, { 560, 640 });
    // The same press goes on, now upward. It ends 240 px above the middle of the answer place,
    // well beyond the two half heights of 70 and 45, so an overlap seen on the way must have been
    // forgotten by the release.
    move({ 560, 640 }, { 560, 400 }, 6, false);
    solta({ 560, 400 });
    EXPECT_EQ(pos(), inicio);
    EXPECT_TRUE(registro->soltas.empty());
}

TEST_F(ArrastarTest, FicaPosicaoStaysWhereReleasedAndFiresNothing)
{
    abre(R"("FicaPosicao":true)");
    // Volta is empty in this mode, whereas in the copy test below it refers to the piece itself.
    EXPECT_FALSE(peca->get<ArrastarSoltar>()->Volta);
    move(inicio, { 560, 640 });
    solta({ 560, 640 });
    EXPECT_EQ(pos(), (Vec2 { 560, 640 }));
    EXPECT_TRUE(registro->soltas.empty());
}

TEST_F(ArrastarTest, EachModeMovesThePieceItsWayAndEveryDragBringsItToTheFront)
{
    // The grab point is kept by default: the finger sits 30 px left of the centre, so at x 230 the
    // centre is at 260. SegueCursor drops that offset and gives 230. With somenteY, x does not
    // follow the finger: it stays at 160 for XFixo 0 and ends at 180 for XFixo 4.
    struct Case {
        const char* campos;
        Vec2 durante;   // where the piece is with the finger at (230, 790)
    };
    // The finger presses 30 px left of the piece's centre and moves (+100, +150) in 5 steps.
    const Case cases[] = {
        { "", { 260, 790 } },
        { R"("somenteY":true,"XFixo":0)", { 160, 790 } },
        { R"("somenteY":true,"XFixo":4)", { 180, 790 } },
        { R"("SegueCursor":true)", { 230, 790 } },
        { R"("BloqueiaArrastar":true)", { 160, 640 } },
    };
    for (auto& c : cases) {
        abre(c.campos);
        EXPECT_EQ(peca->sibling_index(), 0);
        move({ 130, 640 }, { 230, 790 }, 5);
        EXPECT_EQ(pos(), c.durante) << c.campos;
        // The last sibling is the front one. This holds for the blocked piece as well, although it
        // does not move.
        EXPECT_EQ(peca->sibling_index(), static_cast<int>(root->child_count()) - 1) << c.campos;
        solta({ 230, 790 });
        EXPECT_EQ(pos(), inicio) << c.campos;
        EXPECT_TRUE(registro->soltas.empty());
        engine->screens().unload("Tela");
        quadro();
    }
}

TEST_F(ArrastarTest, ASwitchedOffPieceCannotBeDraggedOrPicked)
{
    abre();
    peca->get<ArrastarSoltar>()->set_enabled(false);
    move(inicio, { 560, 640 });
    solta({ 560, 640 });
    EXPECT_EQ(pos(), inicio);
    std::string motivo;
    // The tap itself still succeeds, because the piece's Button is a separate component and stays
    // on. It is the disabled controller that must refuse the selection.
    EXPECT_TRUE(engine->input().tap_node(*peca, &motivo)) << motivo;
    EXPECT_EQ(ArrastarSoltar::Selecionada(), nullptr);
    EXPECT_TRUE(engine->input().tap_node(*root->find_child("Alvo"), &motivo)) << motivo;
    quadro(5);
    EXPECT_TRUE(registro->soltas.empty());
}

TEST_F(ArrastarTest, TapOnAPieceThenOnTheAnswerPlaceDeliversTheSameDrop)
{
    abre();
    engine::Node& alvo = *root->find_child("Alvo");
    std::string motivo;
    // The answer place alone does nothing.
    ASSERT_TRUE(engine->input().tap_node(alvo, &motivo)) << motivo;
    quadro(3);
    EXPECT_TRUE(registro->soltas.empty());

    // A tapped piece shows it is chosen by its colours alone: it keeps its
    // size and its place. A second tap lets it go again.
    auto* forma = peca->get<engine::Shape>();
    // Colour and rectangle are noted before the first tap so that both the chosen look and the
    // return to normal can be compared with them.
    const engine::Color cor = forma->fill();
    const engine::Rect onde = peca->world_rect();
    ASSERT_TRUE(engine->input().tap_node(*peca, &motivo)) << motivo;
    quadro();
    EXPECT_EQ(peca->rect().scale, (Vec2 { 1, 1 }));
    EXPECT_EQ(peca->world_rect(), onde);
    EXPECT_NE(forma->fill(), cor);
    ASSERT_TRUE(engine->input().tap_node(*peca, &motivo));
    EXPECT_EQ(forma->fill(), cor);
    EXPECT_EQ(ArrastarSoltar::Selecionada(), nullptr);

    ASSERT_TRUE(engine->input().tap_node(*peca, &motivo));
    ASSERT_TRUE(engine->input().tap_node(alvo, &motivo)) << motivo;
    // Checked before any frame runs: the look is restored during the tap on the answer place,
    // while the drop is given five frames to arrive.
    EXPECT_EQ(peca->rect().scale, (Vec2 { 1, 1 }));
    EXPECT_EQ(forma->fill(), cor);
    quadro(5);
    ASSERT_EQ(registro->soltas.size(), 1u);
    EXPECT_EQ(registro->soltas[0], peca);
    EXPECT_EQ(pos(), inicio);
    EXPECT_EQ(ArrastarSoltar::Selecionada(), nullptr);
    // Nothing is left selected for a later tap.
    ASSERT_TRUE(engine->input().tap_node(alvo, &motivo));
    quadro(3);
    EXPECT_EQ(registro->soltas.size(), 1u);
}

TEST_F(ArrastarTest, ACopiedPieceReportsItselfAndKeepsItsSettings)
{
    abre(R"("somenteY":true)");
    // The copy is added by hand after the screen was loaded, so the test has to awaken it itself.
    engine::Node* copia = root->add_child(peca->clone());
    copia->set_name("Copia");
    copia->awaken_tree();
    auto* a = copia->get<ArrastarSoltar>();
    EXPECT_TRUE(a->somenteY);
    EXPECT_EQ(a->ID, 3);
    // Volta must refer to the copy. If it still named the original, the copy would return to
    // another node's place.
    EXPECT_EQ(a->Volta.get(), copia);
    quadro();
    engine->input().drag_node(*copia, *root->find_child("Alvo"), nullptr);
    quadro(3);
    // somenteY: the copy never reached the place, so nothing was dropped.
    EXPECT_TRUE(registro->soltas.empty());
    // Changed on the live piece, so the next drag has to follow the field's current value and not
    // one taken at start.
    a->somenteY = false;
    engine->input().drag_node(*copia, *root->find_child("Alvo"), nullptr);
    quadro(3);
    ASSERT_EQ(registro->soltas.size(), 1u);
    // The design's event names "Peca" as its argument, yet the copy's event has to deliver the
    // copy.
    EXPECT_EQ(registro->soltas[0], copia);
}

TEST_F(ArrastarTest, EventsAreBoundWithTheDesign)
{
    abre();
    peca->get<ArrastarSoltar>()->TocarSom();
    EXPECT_EQ(registro->sons, 1);
    std::string erro;
    // A misspelt event name makes the whole load fail with a message, so a typing error in a
    // design cannot pass as an event that is silently left out.
    EXPECT_FALSE(carrega("Ruim",
        R"({"controllers":[{"type":"ArrastarSoltar","events":{"EventoSoltr":[]}}]})", &erro));
    EXPECT_NE(erro.find("unknown event \"EventoSoltr\" of ArrastarSoltar"), std::string::npos) << erro;
    // Here the event exists but the operation it should call does not, and that is refused at load
    // as well, before the event could fire.
    EXPECT_FALSE(carrega("Ruim",
        R"({"controllers":[{"type":"ArrastarSoltar","events":{"EventoSoltar":[{"controller":"AlvoSoltar","op":"Nada"}]}}]})", &erro));
    EXPECT_NE(erro.find("unknown operation \"Nada\" of AlvoSoltar"), std::string::npos) << erro;
}

}   // namespace
