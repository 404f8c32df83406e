// Scripted runs: a line-by-line script drives the app headless.
//
// Sections: ScriptHost · run_script
//
// The platform provides the host (one frame at a time on the virtual clock,
// screenshots, the services a script reaches); run_script reads commands,
// resolves node paths among the open screens and reports the first failure
// as "FAIL line N: reason". The command set and path syntax are described
// in engine/script/README.md.
#pragma once

#include "engine/Engine.h"
#include "engine/Services.h"

#include <iosfwd>
#include <string>

namespace engine {

// ---------------------------------------------------------------- ScriptHost
class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // One headless frame: steps the engine by the frame time on the virtual
    // clock (waiting on the network while requests are pending) and draws.
    virtual void frame() = 0;
    // Saves a PNG of the screen as it was last drawn.
    virtual bool screenshot(const std::string& png_path) = 0;

    virtual Prefs* prefs() = 0;
    virtual Camera* camera() = 0;
    virtual Http* http() = 0;
    virtual Log* log() = 0;

    // Opens the screen NAME as the app would (the switch happens at the end
    // of the next frame). False with the reason when it cannot be opened.
    virtual bool open_screen(const std::string& name, std::string* error) = 0;
};

// ---------------------------------------------------------------- run_script
// Runs the script in `in`, printing command output and the failure to `out`.
// Returns the exit status: 0 when every command passed, 1 at the first failure.
int run_script(Engine& engine, ScriptHost& host, std::istream& in, std::ostream& out);

}   // namespace engine
