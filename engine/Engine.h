// The engine context: services, clock, timed tasks, screens, input, tweens.
//
// Sections: Renderer · Engine
//
// One Engine exists while the app runs; app code reaches it through
// Engine::current(). A frame is step(dt): the clock moves, network replies
// are handed over, timed tasks resume, components update, tweens move,
// layout runs, trigger areas are checked, and removals queued during the
// frame take effect.
#pragma once

#include "engine/Node.h"
#include "engine/Services.h"
#include "engine/Task.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ScreenManager;
class Input;
class Tweens;

// ---------------------------------------------------------------- Renderer
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual Vec2 output_size() const = 0;   // window pixels
    virtual void draw(const std::vector<Node*>& roots) = 0;
    virtual bool screenshot(const std::string& png_path) = 0;
    // Loads a picture file from assets/ for Picture::asset.
    virtual std::shared_ptr<Image> load_asset_image(const std::string& path) = 0;
    // Text extent of one line, in pixels, at a pixel size (wrapping and fitting).
    virtual Vec2 measure_text(const std::string& utf8, float pixel_size, bool bold) = 0;
    // The graphics device was reset and every texture with it.
    virtual void textures_lost() { }
    // Something drawn in the last frame is to be drawn better in a later one
    // (a picture that grew, made again at its new size): draw on.
    virtual bool wants_frame() const { return false; }
};

// ---------------------------------------------------------------- Engine
class Engine {
public:
    explicit Engine(Services services, std::string assets_dir = AULA_ASSETS_DIR);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* current_or_null();

    Services& services() { return m_services; }
    Scheduler& tasks() { return m_tasks; }
    ScreenManager& screens() { return *m_screens; }
    Input& input() { return *m_input; }
    Tweens& tweens() { return *m_tweens; }
    const std::string& assets_dir() const { return m_assets_dir; }

    void set_renderer(Renderer* r) { m_renderer = r; }
    Renderer* renderer() const { return m_renderer; }
    // Window size in pixels (the renderer's, or set by tests).
    Vec2 viewport() const;
    void set_viewport(Vec2 v) { m_viewport = v; }

    double time() const { return m_tasks.now(); }
    // One frame of `dt` seconds. Tweens and components move by at most
    // `max_motion` of it; the clock and timed waits by all of it.
    void step(double dt, double max_motion = std::numeric_limits<double>::infinity());
    // Layout only (world rects), e.g. after a tap moved things.
    void layout();
    // True when something visible changed or an animation runs.
    bool needs_redraw() const;
    void draw();

    // Starts a task owned by `owner` (see Scheduler::start).
    TaskId start(Node* owner, Task<> t, const void* group = nullptr, StopWhenHidden h = StopWhenHidden::No)
    {
        return m_tasks.start(owner, std::move(t), group, h);
    }

    void log(const std::string& line);
    void queue_removal(Node* n);
    // Removes queued nodes now (end of frame).
    void end_frame();

private:
    void update_components(Node& n, double dt);
    void check_triggers();

    Services m_services;
    std::string m_assets_dir;
    Scheduler m_tasks;
    std::unique_ptr<ScreenManager> m_screens;
    std::unique_ptr<Input> m_input;
    std::unique_ptr<Tweens> m_tweens;
    Renderer* m_renderer { nullptr };
    Vec2 m_viewport { 720, 1280 };
    std::vector<NodeRef> m_removals;
    uint64_t m_drawn_changes { ~0ull };
    // Collider/area pairs that overlapped in the last check, by node id.
    std::vector<std::pair<NodeRef, NodeRef>> m_contacts;
};

// Counter bumped by every visible change (see touch_scene and Node::mark_dirty).
extern uint64_t g_scene_changes;

}   // namespace engine
