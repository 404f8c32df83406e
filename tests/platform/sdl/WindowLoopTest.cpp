// The window loop on a clock that jumps: the engine's clock moves by all the
// time that passed however long the loop slept, so timed waits, countdowns
// and the intro keep real time without input, and an idle loop sleeps until
// the next thing is due instead of spinning.
#include "tests/app/AppHarness.h"

#include "app/activities/Contagem.h"
#include "engine/Components.h"
#include "engine/Screens.h"
#include "engine/Tweens.h"
#include "platform/sdl/App.h"
#include "platform/sdl/Headless.h"

#include <SDL.h>

using namespace apptest;

namespace {

class FakeClock : public platform::LoopClock {
public:
    double t { 1000 };   // the loop must not assume its clock starts at 0
    double now() override { return t; }
};

// No input ever: a sleep with a limit lasts that limit (plus `oversleep`, a
// busy machine); a sleep without one would last for ever, so the run ends
// there as if the window were closed.
class NoInput : public platform::EventSource {
public:
    explicit NoInput(FakeClock& c)
        : m_clock(c)
    {
    }
    double oversleep { 0 };
    std::vector<double> stalls;   // one each, on top, for the next sleeps
    std::vector<int> limits;
    bool wait(SDL_Event& e, int timeout_ms) override
    {
        limits.push_back(timeout_ms);
        if (timeout_ms < 0) {
            e.type = SDL_QUIT;
            return true;
        }
        m_clock.t += timeout_ms / 1000.0 + oversleep;
        if (!stalls.empty()) {
            m_clock.t += stalls.front();
            stalls.erase(stalls.begin());
        }
        return false;
    }
    bool poll(SDL_Event&) override { return false; }
    engine::Vec2 window_size() override { return { 360, 640 }; }
    void set_text_input(bool) override { }

private:
    FakeClock& m_clock;
};

}   // namespace

class WindowLoopTest : public AppTest {
protected:
    FakeClock clock;
    NoInput events { clock };
    std::unique_ptr<platform::SdlRenderer> renderer;
    std::unique_ptr<platform::WindowLoop> loop;
    double start { 0 };

    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(platform::init_headless_sdl());
        renderer = platform::SdlRenderer::offscreen(360, 640);
        ASSERT_TRUE(renderer);
        engine->set_renderer(renderer.get());
    }
    void TearDown() override
    {
        loop.reset();
        engine->set_renderer(nullptr);
        renderer.reset();
        AppTest::TearDown();
    }
    void starts_loop()
    {
        start = clock.t;
        loop = std::make_unique<platform::WindowLoop>(*engine, clock, events);
    }
    double elapsed() const { return clock.t - start; }
    // Wakes until `cond` holds after a wake-up; the real seconds it took, or
    // -1 when it never did (the loop blocked for good or `max_wakes` ran out).
    double wakes_until(const std::function<bool()>& cond, int max_wakes = 1000)
    {
        for (int i = 0; i < max_wakes && loop->wake(); ++i)
            if (cond())
                return elapsed();
        return -1;
    }
};

TEST_F(WindowLoopTest, ATimedWaitEndsAtTheFirstWakeUpAfterItHowLongEverTheSleeps)
{
    for (double oversleep : { 0.0, 0.004, 0.7, 5.0 }) {
        SCOPED_TRACE(oversleep);
        events.oversleep = oversleep;
        events.limits.clear();
        double ended = -1;
        inicia([](double* at, engine::Engine* e) -> engine::Task<> {
            double t0 = e->time();
            co_await engine::wait_seconds(2.0);
            *at = e->time() - t0;
        }(&ended, engine.get()));
        starts_loop();
        double before = 0;
        double woke = wakes_until([&] {
            if (ended < 0)
                before = elapsed();
            return ended >= 0;
        });
        EXPECT_GE(woke, 2.0);
        EXPECT_LT(before, 2.0);                // the wake-up before was still short of it
        EXPECT_NEAR(ended, woke, 1e-6);        // the engine saw the time that passed
        EXPECT_LE(events.limits.size(), 3u);   // a frame to draw, then one sleep
        // Nothing left to do: the loop sleeps until an event.
        EXPECT_FALSE(loop->wake());
        EXPECT_EQ(events.limits.back(), -1);
        loop.reset();
    }
}

TEST_F(WindowLoopTest, AStallMovesAnimationsByOneStepOnly)
{
    engine::Node peca("Peca");
    peca.set_opacity(0);
    engine->tweens().to(peca, engine::TweenProp::Opacity, { 1, 0 }, 1.0, engine::Ease::Linear);
    starts_loop();
    events.oversleep = 3.0;
    ASSERT_TRUE(loop->wake());
    EXPECT_NEAR(peca.opacity(), platform::WindowLoop::k_max_motion_step, 0.01);
    EXPECT_GE(engine->time(), 3.0);
}

TEST_F(WindowLoopTest, TheCountdownShowsOneDigitASecond)
{
    engine::Node relogio("Relogio");
    relogio.add<engine::Text>();
    app::Contagem* contagem = app::Contagem::De(&relogio);
    auto mostra = [&] { return relogio.get<engine::Text>()->text(); };
    for (double oversleep : { 0.0, 0.003 }) {
        SCOPED_TRACE(oversleep);
        events.oversleep = oversleep;
        starts_loop();
        contagem->Inicia(5);
        std::vector<std::pair<std::string, double>> vistos { { mostra(), 0.0 } };
        while (contagem->Correndo() && loop->wake())
            if (mostra() != vistos.back().first)
                vistos.push_back({ mostra(), elapsed() });
        ASSERT_EQ(vistos.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(vistos[i].first, app::Contagem::DoisDigitos(5 - i));
            EXPECT_NEAR(vistos[i].second, i, 0.02 + i * oversleep) << vistos[i].first;
        }
        loop.reset();
    }
}

TEST_F(WindowLoopTest, TheIntroReachesTheLoginAfterItsFiveSecondsWithoutInput)
{
    ASSERT_TRUE(engine->screens().open(app::k_first_screen));
    starts_loop();
    auto login = [&] {
        engine::Node* painel = engine->screens().active() == "MenuPrincipal"
            ? engine->screens().root_of("MenuPrincipal")->find_descendant("PainelLogin")
            : nullptr;
        return painel && painel->shown_in_tree();
    };
    double reached = wakes_until(login);
    EXPECT_GE(reached, 5.0);
    EXPECT_LT(reached, 5.1);
    // The logo's animation runs a frame at a time; the rest is sleeping
    // until the next timer, not a wake-up every few milliseconds.
    EXPECT_LT(events.limits.size(), 150u);
}

TEST_F(WindowLoopTest, AfterAStallTheCountdownShowsTheSecondsThatPassed)
{
    engine::Node relogio("Relogio");
    relogio.add<engine::Text>();
    app::Contagem* contagem = app::Contagem::De(&relogio);
    starts_loop();
    contagem->Inicia(9);
    events.stalls = { 0, 3.5 };   // the second sleep, due at 1 s, ends at 4.5 s
    while (elapsed() < 4.4 && loop->wake()) { }
    EXPECT_EQ(relogio.get<engine::Text>()->text(), "05");
    // And the next tick on the second, not a whole second after the stall.
    while (relogio.get<engine::Text>()->text() == "05" && loop->wake()) { }
    EXPECT_EQ(relogio.get<engine::Text>()->text(), "04");
    EXPECT_NEAR(elapsed(), 5.0, 0.02);
}
