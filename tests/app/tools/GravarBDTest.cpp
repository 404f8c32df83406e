// The content tool on small content files: the lines it writes, their pace
// on the virtual clock, and the files it refuses.
#include "tests/app/AppHarness.h"

#include "app/tools/GravarBD.h"
#include "engine/Components.h"
#include "engine/Screens.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using app::GravarBD;
using namespace apptest;
namespace fs = std::filesystem;

namespace {

// Two activities: the first with two questions (the second has a single
// answer item), the second with one; scalars both as texts and as numbers.
const char* const k_livro = R"({
  "Livro": "Livro Teste 9", "ID": 9,
  "Lessons": [
    { "Lesson": "Lesson 1", "Tipo": 11, "NumeroLesson": "1", "Codigo_str": "T9A1", "Codigo_num": 9001,
      "Titulo": "Verbs", "Audio": "R", "Imagem": 0, "Timer": "0",
      "Perguntas": ["She _____ up early.", "We _____ home."],
      "Respostas": [["gets", "get", "getting"], ["go"]],
      "Completa": ["She gets up early.", "We go home."] },
    { "Lesson": "Lesson 2", "Tipo": "4", "NumeroLesson": 2, "Codigo_str": "T9A2", "Codigo_num": "9002",
      "Titulo": "Quiz", "Audio": "", "Imagem": "", "Timer": 15,
      "Perguntas": ["Á ou é?"], "Respostas": [["á", "é"]], "Completa": ["á"] }
  ]
})";

std::vector<std::string> questao(const std::string& num, const std::string& pergunta, const std::string& respostas,
    const std::string& completa, const std::string& audio, const std::string& imagem, const std::string& timer)
{
    // Nine lines for one question, in the order the tool logs them. The redo line repeats the
    // question because the content file has no key for it. The line counts in the pacing test rest
    // on this nine.
    return { "ID: 9", "NUM_LICAO: " + num, "PERGUNTA: " + pergunta, "RESPOSTAS: " + respostas, "REFAZER: " + pergunta,
        "COMPLETA: " + completa, "AUDIO: " + audio, "IMAGEM: " + imagem, "TIMER: " + timer };
}

}   // namespace

// Each test writes its content file into a folder of its own and opens the tool screen on it; the
// log is the tool's whole visible result.
class GravarBDTest : public AppTest {
protected:
    fs::path dir;

    void SetUp() override
    {
        AppTest::SetUp();
        // The process id keeps test programs running side by side out of each other's folder. The
        // folder is emptied first in case an earlier process with the same id left files there.
        dir = fs::temp_directory_path() / ("aula-gravarbd-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        AppTest::TearDown();
        // The path is static and would otherwise carry over into the next test.
        GravarBD::ArquivoConteudo.clear();
        fs::remove_all(dir);
    }
    std::string grava(const std::string& nome, const std::string& texto)
    {
        auto p = dir / nome;
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(p) << texto;
        return p.string();
    }
    // Opens the tool screen on `arquivo`; its first frame (at clock 0) reads the file.
    GravarBD* abre(const std::string& arquivo)
    {
        // Must be set before the screen loads, because the first frame reads the file from this
        // path.
        GravarBD::ArquivoConteudo = arquivo;
        std::string erro;
        EXPECT_TRUE(engine->screens().load_additive("GravarBD", &erro)) << erro;
        // Runs a frame without moving the clock, so the file is read at time 0 and the pacing test
        // can use absolute times.
        engine->step(0);
        return engine->screens().find_single<GravarBD>();
    }
    std::vector<std::string> linhas() const { return log.lines(); }
};

TEST_F(GravarBDTest, WritesEveryQuestionInFileOrderThenGravouTudo)
{
    abre(grava("livro.json", k_livro));
    quadro(120);

    // The count is of activities, not questions: the file has two activities and three questions.
    std::vector<std::string> esperado { "Cont: 2" };
    // Numbers and texts in the file must come out alike, so the image 0 and the timer "0" both
    // print as 0, while an empty text leaves nothing after the label.
    for (auto q : { questao("1", "She _____ up early.", "gets|get|getting", "She gets up early.", "R", "0", "0"),
             questao("1", "We _____ home.", "go", "We go home.", "R", "0", "0"),
             questao("2", "Á ou é?", "á|é", "á", "", "", "15") })
        esperado.insert(esperado.end(), q.begin(), q.end());
    esperado.push_back("GRAVOU TUDO");
    EXPECT_EQ(linhas(), esperado);
    // The staging address is at hand, but nothing is sent.
    EXPECT_TRUE(http.urls.empty());
}

TEST_F(GravarBDTest, EmitsOneQuestionEveryTenthOfASecondFromTheFirstOn)
{
    GravarBD* g = abre(grava("livro.json", k_livro));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->urlHomolog, app::ControleInfos::UrlNimboHomolog());
    ASSERT_EQ(linhas(), std::vector<std::string> { "Cont: 2" });

    auto* barra = engine->screens().root_of("GravarBD")->find_descendant("Barra")->get<engine::Picture>();
    auto* registro = engine->screens().root_of("GravarBD")->find_descendant("Registro")->find_child("Texto")->get<engine::Text>();
    EXPECT_FLOAT_EQ(barra->fill_amount(), 0.f);

    struct Passo {
        double ate;      // clock after the step
        size_t linhas;   // log lines so far
        // One line for the count and nine for each question: 1, 10, 19, and then 29 with the
        // closing line.
        size_t contLesson, contRodada;
    };
    // contRodada is the next question within activity contLesson. After the first activity's
    // second question it returns to 0 and contLesson moves on, so the pair goes (0, 1), (1, 0),
    // (2, 0). The times just before each tenth show that nothing comes early, and the last row
    // that nothing follows the end.
    const Passo passos[] = {
        { 0.099, 1, 0, 0 },
        { 0.100, 10, 0, 1 },
        { 0.199, 10, 0, 1 },
        { 0.200, 19, 1, 0 },
        { 0.299, 19, 1, 0 },
        { 0.300, 29, 2, 0 },   // the last question and "GRAVOU TUDO" together
        { 5.000, 29, 2, 0 },
    };
    for (const auto& p : passos) {
        // Steps by the difference to the current clock, which makes the times in the table
        // absolute.
        engine->step(p.ate - engine->time());
        SCOPED_TRACE("at " + std::to_string(p.ate) + " s");
        EXPECT_EQ(linhas().size(), p.linhas);
        EXPECT_EQ(g->contLesson, p.contLesson);
        EXPECT_EQ(g->contRodada, p.contRodada);
        if (p.ate == 0.100) {
            // The bar advances by questions over the whole file, here one of three, and not by
            // activities.
            EXPECT_NEAR(barra->fill_amount(), 1.f / 3, 1e-6);
            EXPECT_NE(registro->text().find("RESPOSTAS: gets|get|getting"), std::string::npos);
        }
    }
    EXPECT_EQ(linhas().back(), "GRAVOU TUDO");
    EXPECT_FLOAT_EQ(barra->fill_amount(), 1.f);
}

TEST_F(GravarBDTest, AnUnreadableFileLogsErrorWithTheReasonAndEmitsNothing)
{
    std::string faltando = (dir / "nao-existe.json").string();
    abre(faltando);
    quadro(120);
    ASSERT_EQ(linhas().size(), 1u);
    EXPECT_EQ(linhas()[0], "ERROR: " + faltando + ": cannot be read: No such file or directory");

    // A folder in place of the file is unreadable too.
    log = KeptLog {};
    // The screen is loaded on top of others, so the old one has to go before the next is opened;
    // otherwise the tool would be there twice.
    engine->screens().unload("GravarBD");
    quadro();
    abre(dir.string());
    quadro(120);
    ASSERT_EQ(linhas().size(), 1u);
    EXPECT_TRUE(linhas()[0].starts_with("ERROR: " + dir.string() + ": cannot be read")) << linhas()[0];
}

TEST_F(GravarBDTest, AnInconsistentFileIsRefusedWholeNamingTheKey)
{
    std::string texto = k_livro;
    auto troca = [&](const std::string& de, const std::string& para) {
        // Works on a copy, so each case differs from the good file in one place. The text to
        // replace must occur in k_livro exactly as written, as replace throws when find has no
        // match.
        std::string t = texto;
        t.replace(t.find(de), de.size(), para);
        return t;
    };
    struct Caso {
        const char* nome;
        std::string conteudo;
        std::string trecho;   // expected in the error line
    };
    // Activities are numbered from 0 in the message, so "activity 1" is the second. Replacing its
    // answers by "[]" leaves no answer list for its one question.
    const Caso casos[] = {
        { "completa curta", troca(R"(["She gets up early.", "We go home."])", R"(["She gets up early."])"),
            R"(activity 0 (Codigo_str "T9A1"): key "Completa")" },
        { "respostas curta", troca(R"([["á", "é"]])", "[]"), R"(activity 1 (Codigo_str "T9A2"): key "Respostas")" },
        { "sem perguntas", troca(R"(["Á ou é?"])", "[]"), R"(activity 1 (Codigo_str "T9A2"): key "Perguntas")" },
        { "chave faltando", troca(R"("Titulo": "Quiz", )", ""), R"(key "Titulo": missing)" },
        { "sem atividades", R"({"Livro": "X", "ID": 1, "Lessons": []})", R"(key "Lessons")" },
        { "json quebrado", texto.substr(0, texto.size() / 2), "not valid JSON" },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        log = KeptLog {};
        std::string arquivo = grava("quebrado.json", c.conteudo);
        abre(arquivo);
        quadro(120);
        // A single line means that not even "Cont: 2" was logged. When the fault is in activity 1,
        // the good questions of activity 0 are held back too.
        ASSERT_EQ(linhas().size(), 1u);
        EXPECT_TRUE(linhas()[0].starts_with("ERROR: " + arquivo + ": ")) << linhas()[0];
        EXPECT_NE(linhas()[0].find(c.trecho), std::string::npos) << linhas()[0];
        engine->screens().unload("GravarBD");
        quadro();
    }
}
