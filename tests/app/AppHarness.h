// The one harness of the app tests: a headless engine on fakes (a scripted
// HTTP transport, an in-memory preference store, a debug log that keeps its
// lines, a recorded generator, an audio backend that records what it plays),
// stepped frame by frame on a virtual clock.
//
// Sections: fakes · AppTest (the engine and the app's process-wide values) ·
// LessonUtilTest (screens written as designs into a scratch folder)
#pragma once

#include "app/AppConfig.h"
#include "app/lesson/ControleLesson.h"
#include "app/server/ControleInfos.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// The reply page the school server sends around a payload.
inline std::string pagina(const std::string& payload)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>executa</title></head><body>"
           "<form method=\"post\" action=\"executa.aspx\" id=\"form1\"><span id=\"Label1\">"
        + payload + "</span></form></body></html>\n";
}

// Answers each GET by the most recently scripted rule whose pattern occurs
// in the address; an address no rule matches fails at network level.
// Replies are handed over in the next poll, as a real transport would.
class ScriptedHttp : public engine::Http {
public:
    void responde(std::string padrao, std::string corpo, long status = 200)
    {
        engine::HttpReply r;
        r.status = status;
        r.body = std::move(corpo);
        m_regras.push_back({ std::move(padrao), std::move(r) });
    }
    void falha_rede(std::string padrao, std::string erro = "Connection refused")
    {
        engine::HttpReply r;
        r.network_error = true;
        r.error = std::move(erro);
        m_regras.push_back({ std::move(padrao), std::move(r) });
    }
    // While held, replies wait in the transport (a slow server).
    bool segura { false };

    std::vector<std::string> urls;   // every address requested, in order
    size_t canceladas { 0 };
    size_t pedidos(const std::string& padrao) const
    {
        return std::count_if(urls.begin(), urls.end(), [&](const std::string& u) { return u.find(padrao) != std::string::npos; });
    }

    RequestId get(const std::string& url, Done done) override
    {
        urls.push_back(url);
        engine::HttpReply r;
        r.network_error = true;
        r.error = "no route to host";
        if (m_offline) {
            r.error = "offline";
        } else {
            for (auto it = m_regras.rbegin(); it != m_regras.rend(); ++it)
                if (url.find(it->padrao) != std::string::npos) {
                    r = it->resposta;
                    break;
                }
        }
        RequestId id = m_next++;
        m_pendentes.push_back({ id, url, std::move(done), std::move(r) });
        return id;
    }
    void cancel(RequestId id) override
    {
        auto n = std::erase_if(m_pendentes, [&](const Pendente& p) { return p.id == id; });
        canceladas += n;
    }
    void poll() override
    {
        if (segura)
            return;
        auto prontos = std::move(m_pendentes);
        m_pendentes.clear();
        for (auto& p : prontos)
            p.done(std::move(p.resposta));
    }
    // While held, hands over only the replies to addresses holding `padrao`
    // (a server answering out of order); false when none was waiting.
    bool libera(const std::string& padrao)
    {
        std::vector<Pendente> prontos, resto;
        for (auto& p : m_pendentes)
            (p.url.find(padrao) == std::string::npos ? resto : prontos).push_back(std::move(p));
        m_pendentes = std::move(resto);
        for (auto& p : prontos)
            p.done(std::move(p.resposta));
        return !prontos.empty();
    }
    void wait(double) override { }
    size_t pending() const override { return m_pendentes.size(); }
    void set_offline(bool o) override { m_offline = o; }
    bool offline() const override { return m_offline; }

private:
    struct Regra {
        std::string padrao;
        engine::HttpReply resposta;
    };
    struct Pendente {
        RequestId id;
        std::string url;
        Done done;
        engine::HttpReply resposta;
    };
    std::vector<Regra> m_regras;
    std::vector<Pendente> m_pendentes;
    RequestId m_next { 1 };
    bool m_offline { false };
};

class MemoryPrefs : public engine::Prefs {
public:
    std::map<std::string, std::string> valores;    // as last set
    std::map<std::string, std::string> gravados;   // as last flushed
    size_t flushes { 0 };
    std::optional<std::string> get(const std::string& key) const override
    {
        auto it = valores.find(key);
        if (it == valores.end())
            return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, std::string value) override { valores[key] = std::move(value); }
    void remove(const std::string& key) override { valores.erase(key); }
    bool flush() override
    {
        ++flushes;
        gravados = valores;
        return true;
    }
};

class KeptLog : public engine::Log {
public:
    void write(const std::string& line) override { m_lines.push_back(line); }
    const std::vector<std::string>& lines() const override { return m_lines; }
    bool tem(const std::string& linha) const { return std::find(m_lines.begin(), m_lines.end(), linha) != m_lines.end(); }
    bool contem(const std::string& trecho) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(), [&](const std::string& l) { return l.find(trecho) != std::string::npos; });
    }

private:
    std::vector<std::string> m_lines;
};

class FakeRandom : public engine::Random {
public:
    std::deque<int> roteiro;                     // returned first, in order
    std::vector<std::pair<int, int>> sorteios;   // every [low, high) asked for
    std::mt19937 gerador { 20240611u };
    int range(int low, int high) override
    {
        sorteios.emplace_back(low, high);
        if (high <= low)
            return low;
        if (!roteiro.empty()) {
            int v = roteiro.front();
            roteiro.pop_front();
            return v;
        }
        return std::uniform_int_distribution<int>(low, high - 1)(gerador);
    }
};

class FakeAudio : public engine::Audio {
public:
    std::vector<std::string> tocados;
    std::shared_ptr<engine::AudioClip> decode(std::string_view) override { return std::make_shared<engine::AudioClip>(); }
    Voice play(const std::shared_ptr<engine::AudioClip>& c) override
    {
        tocados.push_back(c->name);
        return ++m_voz;
    }
    void stop(Voice) override { }
    bool playing(Voice) const override { return false; }

private:
    Voice m_voz { 0 };
};

inline std::string pasta_temporaria()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "aula-lesson-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

// Fixture: a fresh engine and fresh process-wide state for every test.
class AppTest : public ::testing::Test {
protected:
    ScriptedHttp http;
    MemoryPrefs prefs;
    KeptLog log;
    std::unique_ptr<engine::Engine> engine;
    engine::Node dono { "Dono" };   // owner of the tasks a test starts

    void SetUp() override
    {
        app::settings() = m_settings_iniciais;
        app::ControleInfos::ValoresIniciais();
        app::ControleLesson::ValoresIniciais();
        engine = std::make_unique<engine::Engine>(servicos());
    }
    void TearDown() override
    {
        engine.reset();
        app::settings() = m_settings_iniciais;
    }

    // The fakes above as services, for a test that adds backends of its own.
    engine::Services servicos()
    {
        engine::Services s;
        s.http = &http;
        s.prefs = &prefs;
        s.log = &log;
        return s;
    }
    // The engine rebuilt on `s`, with the designs of `assets` (empty: the app's).
    void remonta(const engine::Services& s, const std::string& assets = "")
    {
        engine.reset();
        engine = assets.empty() ? std::make_unique<engine::Engine>(s) : std::make_unique<engine::Engine>(s, assets);
    }

    void quadro(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            engine->step(1.0 / 60);
    }
    // Runs frames until `cond` holds (at most `limite` frames).
    bool ate(const std::function<bool()>& cond, int limite = 600)
    {
        for (int i = 0; i < limite; ++i) {
            if (cond())
                return true;
            quadro();
        }
        return cond();
    }
    void inicia(engine::Task<> t) { engine->start(&dono, std::move(t)); }

    // A fresh assets folder of this process with the real prefabs and
    // pictures and the given screen designs (name -> JSON), and the engine
    // rebuilt on it with the same fakes.
    std::filesystem::path MontaDesigns(const std::string& prefixo, const std::map<std::string, std::string>& telas)
    {
        namespace fs = std::filesystem;
        fs::path dir = fs::temp_directory_path() / (prefixo + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* pasta : { "Prefabs", "Images" })
            fs::copy(fs::path(AULA_SOURCE_DIR) / "assets" / pasta, dir / pasta, fs::copy_options::recursive);
        for (const auto& [nome, json] : telas)
            std::ofstream(dir / (nome + ".json")) << json;
        remonta(servicos(), dir.string());
        return dir;
    }

private:
    app::Settings m_settings_iniciais = app::settings();
};

// The lesson utilities' fixture: the engine on a recorded generator and
// audio backend, in a scratch assets folder that tests write screens into.
class LessonUtilTest : public AppTest {
protected:
    FakeRandom random;
    FakeAudio audio;
    std::string pasta { pasta_temporaria() };

    void SetUp() override
    {
        AppTest::SetUp();
        engine::Services s = servicos();
        s.random = &random;
        s.audio = &audio;
        remonta(s, pasta);
        engine->set_viewport({ 720, 1280 });
    }
    void TearDown() override
    {
        AppTest::TearDown();
        std::filesystem::remove_all(pasta);
    }

    // Writes the design and opens it on top of the others, at once.
    engine::Node& tela(const std::string& nome, const std::string& json)
    {
        std::ofstream(pasta + "/" + nome + ".json") << json;
        std::string erro;
        if (!engine->screens().load_additive(nome, &erro))
            throw std::runtime_error(erro);
        engine->layout();
        return *engine->screens().root_of(nome);
    }
    bool carrega(const std::string& nome, const std::string& json, std::string* erro)
    {
        std::ofstream(pasta + "/" + nome + ".json") << json;
        return engine->screens().load_additive(nome, erro);
    }

    using AppTest::ate;
    // Frames until the clock reads at least `t` seconds.
    void ate(double t)
    {
        while (engine->time() < t - 1e-9)
            quadro();
    }
};

// A canvas at one design unit per pixel, with `filhos` as its children.
inline std::string canvas(const std::string& filhos, const std::string& extra = "")
{
    return R"({"rect":{"anchor":"stretch"},"components":[{"type":"ScreenScaler","reference":[720,1280]}])" + extra
        + R"(,"children":[)" + filhos + "]}";
}

}   // namespace apptest
