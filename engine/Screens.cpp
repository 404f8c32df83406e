/*
 * Owns the root nodes of the open screens and builds new trees from designs. Replacing and
 * unloading only record a request, which apply_pending carries out; additive loads and prefab
 * copies join the scene at once. Either way a tree has its owner, the list or a parent node,
 * before its components wake, so their setup can already reach the rest of the scene.
 */
#include "engine/Screens.h"

#include "engine/Components.h"
#include "engine/Design.h"
#include "engine/Engine.h"

#include <algorithm>

namespace engine {

namespace {
std::unique_ptr<Node> load_design(Engine& e, const std::string& name, std::string* error)
{
    LoadError err;
    auto root = DesignLoader(e.assets_dir()).load(name, &err);
    if (!root) {
        std::string msg = err.message();
        e.log("design " + name + " did not load: " + msg);
        if (error)
            *error = msg;
    }
    return root;
}

void notify_shown(Node& n)
{
    // A tree under a hidden parent, or a root that starts hidden itself, gets no shown notice
    // here.
    if (n.shown_in_tree())
        n.notify_shown_change(true);
}
}

void ScreenManager::start_screen(Node& root)
{
    // Awake for the whole tree first, so every controller's setup can rely
    // on the others having bound themselves.
    root.awaken_tree();
    notify_shown(root);
}

bool ScreenManager::open(const std::string& name, std::string* error)
{
    // Loaded now, so a broken design is reported to the caller and the
    // current screens stay.
    auto root = load_design(m_engine, name, error);
    if (!root)
        return false;
    root->set_name(name);
    // A second open before the switch frees the first pending root, which was never awakened; a
    // failed one returns earlier and leaves that request standing.
    m_pending_root = std::move(root);
    m_pending_open = name;
    return true;
}

bool ScreenManager::load_additive(const std::string& name, std::string* error)
{
    auto root = load_design(m_engine, name, error);
    if (!root)
        return false;
    root->set_name(name);
    Node* raw = root.get();
    m_open.push_back(std::move(root));
    start_screen(*raw);
    return true;
}

void ScreenManager::unload(const std::string& name) { m_pending_unload.push_back(name); }

bool ScreenManager::is_open(const std::string& name) const { return root_of(name) != nullptr; }

Node* ScreenManager::instantiate(const std::string& name, Node* parent, std::string* error)
{
    // A screen already queued for removal does not count, since root_of skips it.
    if (!parent)
        parent = root_of(m_active);
    if (!parent) {
        std::string msg = "prefab " + name + ": no open screen to put it in";
        m_engine.log(msg);
        if (error)
            *error = msg;
        return nullptr;
    }
    auto copy = load_design(m_engine, name, error);
    if (!copy)
        return nullptr;
    Node* raw = parent->add_child(std::move(copy));
    raw->awaken_tree();
    notify_shown(*raw);
    return raw;
}

std::vector<Node*> ScreenManager::roots() const
{
    std::vector<Node*> out;
    for (auto& r : m_open)
        out.push_back(r.get());
    auto order = [](Node* n) {
        auto* s = n->get<ScreenScaler>();
        return s ? s->sort_order() : 0;
    };
    // Stable, so equal orders keep their opening order: A, B, C with orders 0, 5, 0 come out as A,
    // C, B.
    std::stable_sort(out.begin(), out.end(), [&](Node* a, Node* b) { return order(a) < order(b); });
    return out;
}

Node* ScreenManager::root_of(const std::string& name) const
{
    // Newest first, so of two roots with the same name the later one answers.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
        if ((*it)->name() == name && !(*it)->queued_for_removal())
            return it->get();
    return nullptr;
}

void ScreenManager::apply_pending()
{
    bool changed = false;
    // Screens freed with queue_free, and those asked to unload.
    auto unloads = std::move(m_pending_unload);
    // Unloads requested by destructors in the loop below land in this emptied list and wait for
    // the next call.
    m_pending_unload.clear();
    for (size_t i = 0; i < m_open.size();) {
        Node* r = m_open[i].get();
        bool drop = r->queued_for_removal() || std::find(unloads.begin(), unloads.end(), r->name()) != unloads.end();
        if (!drop) {
            ++i;
            continue;
        }
        // Detached from the list before it is freed: its destructors may ask
        // for roots().
        auto gone = std::move(m_open[i]);
        // i stays put because the next root has moved into this slot.
        m_open.erase(m_open.begin() + static_cast<long>(i));
        if (gone->name() == m_active)
            m_active.clear();
        gone.reset();
        changed = true;
    }
    if (m_pending_root) {
        // Unloads have already run, so unloading and opening the same name in one frame ends with
        // the new copy open.
        auto root = std::move(m_pending_root);
        std::string name = std::move(m_pending_open);
        m_pending_open.clear();
        while (!m_open.empty()) {
            auto gone = std::move(m_open.back());
            m_open.pop_back();
            gone.reset();
        }
        m_active = name;
        Node* raw = root.get();
        m_open.push_back(std::move(root));
        changed = true;
        // Tasks of the old screens go before the new one starts its own.
        m_engine.tasks().reap();
        start_screen(*raw);
    }
    if (changed) {
        m_engine.tasks().reap();
        touch_scene();
    }
}

}   // namespace engine
