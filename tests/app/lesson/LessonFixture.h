// An engine with small fakes for the lesson utilities' tests: a generator
// that records its draws (scripted values first, then a fixed-seed stream),
// an audio backend that records what it plays, and screens written as
// designs into a temporary assets folder. Frames run on the virtual clock.
#pragma once

#include "engine/Engine.h"
#include "engine/Screens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace lessontest {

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

class FakeLog : public engine::Log {
public:
    void write(const std::string& line) override { m_lines.push_back(line); }
    const std::vector<std::string>& lines() const override { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

inline std::string pasta_temporaria()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "aula-lesson-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

class LessonUtilTest : public ::testing::Test {
protected:
    FakeRandom random;
    FakeAudio audio;
    FakeLog log;
    std::string pasta { pasta_temporaria() };
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override
    {
        engine::Services s;
        s.random = &random;
        s.audio = &audio;
        s.log = &log;
        engine = std::make_unique<engine::Engine>(s, pasta);
        engine->set_viewport({ 720, 1280 });
    }
    void TearDown() override
    {
        engine.reset();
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

    void quadro(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            engine->step(1.0 / 60);
    }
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

} // namespace lessontest
