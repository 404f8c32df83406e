// Scripted runs: any script, run against the app on an in-process demo
// server, passes or fails with a reason; it never crashes the app. A
// script is cut off after a minute of virtual time (waiting is not a fault).
#include "engine/Screens.h"
#include "engine/script/ScriptRunner.h"
#include "fuzz/School.h"

#include <sstream>

namespace {

struct Budget { };

class Host : public engine::ScriptHost {
public:
    Host(engine::Engine& e, engine::Services s)
        : m_engine(e)
        , m_services(s)
    {
    }
    void frame() override
    {
        if (++m_frames > 3600)
            throw Budget {};
        m_engine.step(1.0 / 60);
    }
    bool screenshot(const std::string&) override { return true; }
    engine::Prefs* prefs() override { return m_services.prefs; }
    engine::Camera* camera() override { return nullptr; }
    engine::Http* http() override { return m_services.http; }
    engine::Log* log() override { return m_services.log; }
    bool open_screen(const std::string& name, std::string* error) override { return m_engine.screens().open(name, error); }

private:
    engine::Engine& m_engine;
    engine::Services m_services;
    int m_frames { 0 };
};

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ServerHttp http(fuzz::demo_server());
    fuzz::MemoryPrefs prefs;
    fuzz::ShortLog log;
    app::ControleInfos::ValoresIniciais();
    app::ControleLesson::ValoresIniciais();
    engine::Services s;
    s.http = &http;
    s.prefs = &prefs;
    s.log = &log;
    auto e = std::make_unique<engine::Engine>(s);
    Host host(*e, s);
    FUZZ_CHECK(e->screens().open(app::k_first_screen));
    std::istringstream in { std::string(fuzz::as_text(data, size)) };
    std::ostringstream out;
    try {
        e->step(1.0 / 60);
        engine::run_script(*e, host, in, out);
    } catch (const Budget&) {
    }
    return 0;
}
