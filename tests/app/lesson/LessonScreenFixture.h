// The lesson screen on a headless engine: the app's own designs in a scratch
// assets folder whose Prefabs/ holds only the overlays and the type-1
// panel (so every other type counts as not built), the scripted transport,
// an audio backend that records what it plays and a recorded generator.
// The activity fixtures add their panels (comPaineis) and a picture decoder
// (monta) and reach the panel's nodes through no / clica.
#pragma once

#include "app/lesson/ControleLesson.h"
#include "app/lesson/Lesson.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"
#include "engine/Screens.h"
#include "tests/app/AppHarness.h"

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace lessontest {

using apptest::FakeAudio;
using apptest::FakeRandom;
using apptest::pasta_temporaria;

// A record of book 12, lesson 1 with fields 6 to 8 given.
inline std::string registroCompleto(const std::string& pergunta, const std::string& respostas, const std::string& completa,
    const std::string& audio, const std::string& imagem, const std::string& timer, int id)
{
    return "12#1#" + pergunta + "#" + respostas + "#" + pergunta + "#" + completa + "#" + audio + "#" + imagem + "#" + timer + "#"
        + std::to_string(id);
}
// One activity record: book 12, lesson 1, question id `id`.
inline std::string registro(const std::string& pergunta, const std::string& respostas, const std::string& completa,
    const std::string& audio, int id)
{
    return registroCompleto(pergunta, respostas, completa, audio, "0", "0", id);
}

// Recordings named after their bytes, 1.5 s long; the app's own sound files
// keep their asset names.
class AudioGravacoes : public FakeAudio {
public:
    std::shared_ptr<engine::AudioClip> decode(std::string_view bytes) override
    {
        auto clip = FakeAudio::decode(bytes);
        clip->name = std::string(bytes);
        clip->length = 1.5;
        return clip;
    }
};

// Pictures named after their bytes, 400 x 300.
class ImagensFalsas : public engine::Images {
public:
    std::shared_ptr<engine::Image> decode(std::string_view bytes) override
    {
        auto img = std::make_shared<engine::Image>();
        img->width = 400;
        img->height = 300;
        img->rgba.assign(bytes.begin(), bytes.end());
        return img;
    }
};

class LessonScreenTest : public apptest::AppTest {
protected:
    AudioGravacoes audio;
    FakeRandom random;
    std::string pasta { pasta_temporaria() };

    void SetUp() override
    {
        apptest::AppTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path real = fs::path(AULA_SOURCE_DIR) / "assets";
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "Prefabs")
                fs::create_symlink(e.path(), fs::path(pasta) / e.path().filename());
        fs::create_directory(fs::path(pasta) / "Prefabs");
        for (const char* p : { "CanvasLoading.json", "CanvasMsgErro.json", "DicaOuvir.json", "TipoJogo_1.json" })
            fs::create_symlink(real / "Prefabs" / p, fs::path(pasta) / "Prefabs" / p);
        monta(nullptr);
        http.responde(app::settings().connectivity, "ok");
        http.responde("registraAtvQR", apptest::pagina("1"));
        http.responde("trabalho_aluno", apptest::pagina("1"));
        app::ControleInfos::StrSave.IDUser = "1001";
        app::ControleLesson::IdLivro = "12";
        app::ControleLesson::StrLivro = "English Time 12";
        app::ControleLesson::StrLesson = "Lesson 1";
        app::ControleLesson::TituloAtividade = "Daily routines";
    }
    void TearDown() override
    {
        apptest::AppTest::TearDown();
        std::filesystem::remove_all(pasta);
    }

    // A fresh engine on the same fakes and assets, with `imagens` (if any)
    // decoding the pictures.
    void monta(engine::Images* imagens)
    {
        engine::Services s = servicos();
        s.audio = &audio;
        s.random = &random;
        s.images = imagens;
        remonta(s, pasta);
    }
    // Builds the panels of the given types from the app's own designs.
    void comPaineis(std::initializer_list<int> tipos)
    {
        namespace fs = std::filesystem;
        const fs::path real = fs::path(AULA_SOURCE_DIR) / "assets" / "Prefabs";
        for (int t : tipos) {
            const std::string nome = "TipoJogo_" + std::to_string(t) + ".json";
            fs::create_symlink(real / nome, fs::path(pasta) / "Prefabs" / nome);
        }
        // The base designs some panels are made from.
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename().string().rfind("Painel", 0) == 0 && !fs::exists(fs::path(pasta) / "Prefabs" / e.path().filename()))
                fs::create_symlink(e.path(), fs::path(pasta) / "Prefabs" / e.path().filename());
    }

    // The records of the lesson and its score skeleton (ids 345, 346, ...).
    void registros(const std::vector<std::string>& lista)
    {
        app::ControleLesson::ListaConteudoAtividade = lista;
        app::InfoLessonScoreRodada licao;
        licao.StrLesson = app::ControleLesson::StrLesson;
        for (size_t i = 0; i < lista.size(); ++i)
            licao.ListaQuestion.push_back({ "Question " + std::to_string(i + 1), 0, 345 + static_cast<int>(i) });
        app::ControleLesson::LoadSave();
        app::ControleLesson::SalvarLista({ licao });
    }
    // n questions without a panel of their own to play them.
    void questoes(int n)
    {
        std::vector<std::string> lista;
        for (int i = 0; i < n; ++i)
            lista.push_back(registro("Q" + std::to_string(i), "a|b|c", "A", "", 345 + i));
        registros(lista);
    }

    // Opens "Lesson" as the app would and runs its first frames.
    void abre(const std::string& nomeJogo)
    {
        app::ControleLesson::NomeJogo = nomeJogo;
        std::string erro;
        ASSERT_TRUE(engine->screens().open("Lesson", &erro)) << erro;
        quadro(2);
    }
    app::Lesson& lesson()
    {
        auto* l = engine->screens().find_single<app::Lesson>();
        if (!l)
            throw std::runtime_error("no lesson screen");
        return *l;
    }
    engine::Node& painel(size_t i) { return *lesson().ListaCanvas.at(i).get(); }
    engine::Node& painelAtividade()
    {
        engine::Node* p = lesson().PainelAtividade();
        if (!p)
            throw std::runtime_error("no activity panel");
        return *p;
    }
    // The node `nome` in the activity panel.
    engine::Node& no(const std::string& nome)
    {
        engine::Node* n = painelAtividade().find_descendant(nome);
        if (!n)
            throw std::runtime_error("no node " + nome);
        return *n;
    }
    static void clica(engine::Node* n)
    {
        ASSERT_NE(n, nullptr);
        auto* b = n->get<engine::Button>();
        ASSERT_NE(b, nullptr) << n->name() << " is no button";
        b->click();
    }
    static void clica(engine::Node& n) { clica(&n); }
    void clica(const std::string& nome) { clica(no(nome)); }
    bool feedback(size_t i) { return mostrado(lesson().ListaBoxAcertoErro[i]); }
    bool mostrado(const engine::NodeRef& n) const { return n && n->shown(); }
    static std::string texto(const engine::Node* n)
    {
        if (!n)
            return "(none)";
        auto* t = n->get<engine::Text>();
        return t ? t->text() : "(no text)";
    }
    static std::string texto(const engine::NodeRef& n) { return texto(n.get()); }
    // Frames until the clock has moved `s` seconds.
    void avanca(double s)
    {
        double fim = engine->time() + s;
        while (engine->time() < fim - 1e-9)
            quadro();
    }
    // Ends question `id` as an activity would: right at once, or wrong twice.
    void termina(int id, bool certo, const std::string& titulo = "")
    {
        auto proxima = [this](bool fim) {
            if (fim)
                lesson().BarraRodada(++app::Lesson::Rodada);
        };
        lesson().Julga(id, titulo, certo, proxima);
        if (!certo)
            lesson().Julga(id, titulo, false, proxima);
    }
    std::vector<std::string> pedidos(const std::string& padrao) const
    {
        std::vector<std::string> out;
        for (const auto& u : http.urls)
            if (u.find(padrao) != std::string::npos)
                out.push_back(u);
        return out;
    }
};

}   // namespace lessontest
