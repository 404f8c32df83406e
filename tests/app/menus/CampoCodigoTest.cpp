// Capital letters in book-code fields: the shared upper-casing and the
// component on a field.
#include "tests/app/AppHarness.h"

#include "app/menus/CampoCodigo.h"
#include "app/server/Texto.h"
#include "engine/Components.h"
#include "engine/Design.h"

using namespace apptest;

TEST(MaiusculasUnicode, CapitalisesLettersOfEveryScriptAndKeepsTheRest)
{
    struct Case {
        const char* entrada;
        const char* saida;
    };
    const Case cases[] = {
        { "en12a4", "EN12A4" },
        { "EN12A4", "EN12A4" },
        { "0123456789", "0123456789" },
        { "ação", "AÇÃO" },
        { "é è ê ë", "É È Ê Ë" },
        { "lección ñandú", "LECCIÓN ÑANDÚ" },
        { "über", "ÜBER" },
        { "straße", "STRAẞE" },   // the capital sharp s of the Unicode tables
        { "a-b_c.d~e #1/2", "A-B_C.D~E #1/2" },
        { "ωμέγα", "ΩΜΈΓΑ" },
        { "", "" },
        { "ab\xff"
          "cd",
            "AB\xff"
            "CD" },           // a byte that is not UTF-8 passes unchanged
        { "\xc3", "\xc3" },   // a cut-off sequence too
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::MaiusculasUnicode(c.entrada), c.saida) << "input: " << c.entrada;
}

class CampoCodigoNoCampo : public AppTest { };

TEST_F(CampoCodigoNoCampo, TypedLettersShowAsCapitalsAtOnceAndTheEventSettles)
{
    engine::DesignLoader loader(AULA_SOURCE_DIR "/assets");
    engine::LoadError erro;
    auto raiz = loader.load_text(R"({"name":"Tela","children":[
        {"name":"Codigo","components":[{"type":"InputField","on_value_changed":[
            {"target":"Codigo","controller":"CampoCodigo","op":"OnValueChange"}]}],
         "controllers":[{"type":"CampoCodigo"}]}]})",
        "teste", &erro);
    ASSERT_TRUE(raiz) << erro.message();
    raiz->awaken_tree();
    auto* campo = raiz->find_descendant("Codigo")->get<engine::InputField>();
    std::vector<std::string> vistos;
    campo->on_value_changed.add([&](const std::string& t) { vistos.push_back(t); });

    campo->insert_text("e");
    campo->insert_text("n1");
    campo->insert_text("é");
    EXPECT_EQ(campo->text(), "EN1É");
    // A keystroke that needed capitals fires the event twice (typed, then
    // corrected), never more; listeners only ever see the capitals.
    EXPECT_EQ(vistos, (std::vector<std::string> { "E", "E", "EN1", "EN1", "EN1É", "EN1É" }));
    campo->insert_text("4");
    EXPECT_EQ(vistos.size(), 7u);
}
