// Headless runs: the same engine drawing into a memory surface, on a virtual
// clock of fixed 1/60 s frames. While network requests are pending, a frame
// first waits for the network up to its own duration in real time, so the
// clock never runs ahead of a request in flight. On the real-time clock a
// frame instead lasts its 1/60 s of wall time, ends early when a reply comes,
// and steps the engine by the wall time that passed.
#pragma once

#include "engine/Engine.h"
#include "engine/script/ScriptRunner.h"
#include "platform/sdl/SdlRenderer.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform {

// SDL with the offscreen video and dummy audio drivers. Call before the
// backends are made (audio opens through SDL).
bool init_headless_sdl();

// What every script host takes from its engine: its services and screens.
class EngineScriptHost : public engine::ScriptHost {
public:
    explicit EngineScriptHost(engine::Engine& engine)
        : m_engine(engine)
    {
    }
    engine::Prefs* prefs() override { return m_engine.services().prefs; }
    engine::Camera* camera() override { return m_engine.services().camera; }
    engine::Http* http() override { return m_engine.services().http; }
    engine::Log* log() override { return m_engine.services().log; }
    bool open_screen(const std::string& name, std::string* error) override;

protected:
    engine::Engine& m_engine;
};

class Headless : public EngineScriptHost {
public:
    static constexpr double k_frame = 1.0 / 60;

    // Draws `engine` into a w x h surface; the engine uses this renderer.
    Headless(engine::Engine& engine, int w, int h, bool real_time = false);
    ~Headless() override;

    void frame() override;
    // Runs frames until the clock has moved `seconds`.
    void advance(double seconds);
    bool screenshot(const std::string& png_path) override;

    SdlRenderer& renderer() { return *m_renderer; }

private:
    using Clock = std::chrono::steady_clock;
    void real_time_frame();

    std::unique_ptr<SdlRenderer> m_renderer;
    bool m_real_time;
    Clock::time_point m_last;
};

}   // namespace platform
