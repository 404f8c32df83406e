/*
 * Runs the frame loop and owns the link between the engine object and code that reaches it through
 * a global pointer. A step moves time first, then lets tasks, components and tweens change the
 * scene, and then lays it out so the overlap check sees current rects. Removals wait in a queue
 * until the end of the step, so a node queued mid-frame stays allocated while it is being walked.
 * Drawing is separate and driven by a change counter.
 */
#include "engine/Engine.h"

#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Screens.h"
#include "engine/Tweens.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
Engine* g_engine = nullptr;
}

void touch_scene() { ++g_scene_changes; }

Engine::Engine(Services services, std::string assets_dir)
    : m_services(services)
    , m_assets_dir(std::move(assets_dir))
    , m_screens(std::make_unique<ScreenManager>(*this))
    , m_input(std::make_unique<Input>(*this))
    , m_tweens(std::make_unique<Tweens>())
{
    // Set after the members are built, so their constructors cannot yet rely on current().
    g_engine = this;
    Scheduler::set_current(&m_tasks);
}

Engine::~Engine()
{
    // Tasks first: their frames may hold handles into the screens.
    m_tasks.destroy_all();
    // Done here, while g_engine is still set, so code run by node teardown can still reach the
    // engine.
    m_screens.reset();
    // A newer Engine may have taken the pointer; that one is left in place.
    if (g_engine == this)
        g_engine = nullptr;
    if (Scheduler::current() == &m_tasks)
        Scheduler::set_current(nullptr);
}

Engine& Engine::current()
{
    assert(g_engine);
    return *g_engine;
}

Engine* Engine::current_or_null() { return g_engine; }

// Component's task helpers live here: Node.h cannot see the engine.
uint64_t Component::start(Task<> task) { return Engine::current().start(m_node, std::move(task), this); }

uint64_t Component::start_while_shown(Task<> task)
{
    return Engine::current().start(m_node, std::move(task), this, StopWhenHidden::Yes);
}

// The component's address is the group key given at start, so its siblings' tasks on the same node
// keep running.
void Component::stop_tasks() { Engine::current().tasks().stop(m_node, this); }

Vec2 Engine::viewport() const { return m_renderer ? m_renderer->output_size() : m_viewport; }

void Engine::log(const std::string& line)
{
    if (m_services.log)
        m_services.log->write(line);
}

void Engine::queue_removal(Node* n) { m_removals.emplace_back(n); }

void Engine::step(double dt, double max_motion)
{
    if (dt < 0)
        dt = 0;
    if (m_services.http)
        m_services.http->poll();
    // The clock takes the full dt, motion the capped one: with dt 0.5 and max_motion 0.05, a timed
    // wait advances 0.5 s but tweens move 0.05 s.
    m_tasks.tick(m_tasks.now() + dt);
    double motion = std::min(dt, max_motion);
    for (Node* r : m_screens->roots())
        update_components(*r, motion);
    m_tweens->update(motion);
    layout();
    check_triggers();
    end_frame();
}

void Engine::update_components(Node& n, double dt)
{
    if (!n.shown() || n.queued_for_removal())
        return;
    NodeRef self(&n);
    // Copied because a callback may add components and so reallocate the node's own list.
    std::vector<Component*> comps;
    for (auto& c : n.components())
        comps.push_back(c.get());
    for (Component* c : comps) {
        if (!self)
            return;
        if (!c->enabled())
            continue;
        // Started lazily: a component that is disabled or under a hidden node gets on_start just
        // before its first update.
        if (!c->m_started) {
            c->m_started = true;
            c->on_start();
            if (!self)
                return;
        }
        c->on_update(dt);
    }
    std::vector<NodeRef> kids;
    for (auto& k : n.children())
        kids.emplace_back(k.get());
    // An earlier sibling's update may have freed or moved this child; the parent check skips one
    // that now lives elsewhere.
    for (auto& k : kids)
        if (k && k->parent() == &n)
            update_components(*k, dt);
}

void Engine::check_triggers()
{
    std::vector<Node*> colliders, areas;
    auto walk = [&](auto&& self, Node& n) -> void {
        if (!n.shown() || n.queued_for_removal())
            return;
        if (auto* c = n.get<Collider>(); c && c->enabled())
            colliders.push_back(&n);
        if (auto* a = n.get<TriggerArea>(); a && a->enabled())
            areas.push_back(&n);
        for (auto& k : n.children())
            self(self, *k);
    };
    for (Node* r : m_screens->roots())
        walk(walk, *r);

    std::vector<std::pair<NodeRef, NodeRef>> now;
    for (Node* c : colliders)
        for (Node* a : areas)
            if (c != a && c->world_rect().overlaps(a->world_rect()))
                now.emplace_back(c, a);

    // Contacts of the last check that no longer hold have been left.
    auto previous = std::move(m_contacts);
    // Stored before the exit callbacks run, so the next check compares against this frame's
    // overlaps.
    m_contacts = now;
    for (auto& contact : previous) {
        // Plain references: clang before 16 cannot capture a structured binding in a lambda.
        auto& c = contact.first;
        auto& a = contact.second;
        if (!c)
            continue;
        bool still = std::any_of(now.begin(), now.end(), [&](auto& p) { return p.first == c && p.second == a; });
        if (still)
            continue;
        // A hidden area counts as left; one already freed has nothing to pass on.
        Node* area = a.get();
        if (!area)
            continue;
        std::vector<Component*> comps;
        for (auto& comp : c->components())
            comps.push_back(comp.get());
        NodeRef cref = c;
        for (Component* comp : comps) {
            if (!cref || !a)
                break;
            if (comp->enabled())
                comp->on_trigger_exit(*area);
        }
    }
}

void Engine::end_frame()
{
    // Taken out first, so removals queued while nodes are being freed wait for the next call.
    auto removals = std::move(m_removals);
    m_removals.clear();
    for (auto& r : removals) {
        Node* n = r.get();
        // Already freed, for instance with a queued ancestor's subtree.
        if (!n)
            continue;
        if (n->parent())
            n->detach();   // the returned owner frees the subtree here
        else
            m_screens->apply_pending();   // roots are the screen manager's
    }
    m_screens->apply_pending();
    if (!removals.empty())
        m_tasks.reap();   // dead owners' tasks go at once
}

bool Engine::needs_redraw() const
{
    return g_scene_changes != m_drawn_changes || m_tweens->active() || (m_renderer && m_renderer->wants_frame());
}

void Engine::draw()
{
    if (!m_renderer)
        return;
    // A screen opened at the end of the frame has not been laid out yet.
    layout();
    std::vector<Node*> roots = m_screens->roots();
    if (Node* ring = m_input->focus_ring())
        roots.push_back(ring);
    m_renderer->draw(roots);
    // Recorded last, so changes counted during layout or drawing do not request another frame.
    m_drawn_changes = g_scene_changes;
}

}   // namespace engine
