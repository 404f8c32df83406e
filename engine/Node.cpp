/*
 * Keeps a scene as a tree in which a parent owns its children and each child points back with a
 * raw pointer. Adding a node merely links it; awaken_tree then wakes it, and from then on
 * set_shown and set_parent pass visibility changes down through the components. Those handlers may
 * delete or move nodes, so the walks hold NodeRefs, which share a life record that the destructor
 * clears. Edits bump one global change counter. Cloning copies the tree first and redirects
 * references afterwards.
 */
#include "engine/Node.h"

#include "engine/Engine.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
uint64_t g_next_id = 1;
}

uint64_t g_scene_changes = 0;

// ---------------------------------------------------------------- Component
void Component::set_enabled(bool e)
{
    if (m_enabled == e)
        return;
    m_enabled = e;
    // A component has no node until add_component or clone_into sets one.
    if (m_node)
        m_node->mark_dirty();
}

// ---------------------------------------------------------------- NodeRef
NodeRef::NodeRef(const Node* n)
{
    if (n)
        m_life = n->life();
}

// A reference to a node outside the cloned tree is not in the map, so it keeps pointing at the
// original.
void NodeRef::remap(const NodeMap& map)
{
    if (auto it = map.find(get()); it != map.end())
        m_life = it->second->life();
}

// ---------------------------------------------------------------- Node
Node::Node(std::string name)
    : m_id(g_next_id++)
    , m_name(std::move(name))
    , m_life(std::make_shared<NodeLife>(NodeLife { this }))
{
}

Node::~Node()
{
    // Children first, so a child's on_destroy still sees its parent.
    while (!m_children.empty())
        m_children.pop_back();
    // Every on_destroy runs before any component is freed, so a handler can still reach its
    // sibling components.
    for (auto& c : m_components)
        c->on_destroy();
    m_components.clear();
    // NodeRefs may outlive the node; they share this record and read null from here on.
    m_life->node = nullptr;
    ++g_scene_changes;
}

// Takes ownership; a negative or too large index appends. No handler is called here, so a new
// child stays asleep until awaken_tree reaches it.
Node* Node::add_child(std::unique_ptr<Node> child, int index)
{
    Node* raw = child.get();
    raw->m_parent = this;
    if (index < 0 || index >= static_cast<int>(m_children.size()))
        m_children.push_back(std::move(child));
    else
        m_children.insert(m_children.begin() + index, std::move(child));
    mark_dirty();
    return raw;
}

Node* Node::create_child(std::string name, int index)
{
    return add_child(std::make_unique<Node>(std::move(name)), index);
}

// Hands ownership to the caller, so dropping the result destroys the node. A root has no owner
// here and yields null.
std::unique_ptr<Node> Node::detach()
{
    if (!m_parent)
        return nullptr;
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    m_parent->mark_dirty();
    m_parent = nullptr;
    return self;
}

void Node::set_parent(Node* parent, int index)
{
    // Moving a node under itself or its own descendant would make a cycle that owns itself.
    if (parent == m_parent || !parent || is_ancestor_of(parent) || parent == this)
        return;
    // Must be read before detach(), which cuts the node off from the ancestors that decide it.
    bool was_shown = shown_in_tree();
    auto self = detach();
    if (!self)
        return;
    parent->add_child(std::move(self), index);
    if (m_awake && was_shown != shown_in_tree())
        notify_shown_change(shown_in_tree());
}

int Node::sibling_index() const
{
    if (!m_parent)
        return 0;
    auto& s = m_parent->m_children;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

// The index counts positions after the node is taken out: in A B C D, moving A to 2 leaves B C D,
// then gives B C A D.
void Node::set_sibling_index(int index)
{
    if (!m_parent)
        return;
    auto& s = m_parent->m_children;
    int cur = sibling_index();
    auto self = std::move(s[cur]);
    s.erase(s.begin() + cur);
    if (index < 0 || index >= static_cast<int>(s.size()))
        s.push_back(std::move(self));
    else
        s.insert(s.begin() + index, std::move(self));
    mark_dirty();
}

Node* Node::root()
{
    Node* n = this;
    while (n->m_parent)
        n = n->m_parent;
    return n;
}

Node* Node::find_child(std::string_view name) const
{
    for (auto& c : m_children)
        if (c->m_name == name)
            return c.get();
    return nullptr;
}

// Depth first: a match deep under an earlier child wins over a later direct child.
Node* Node::find_descendant(std::string_view name) const
{
    for (auto& c : m_children) {
        if (c->m_name == name)
            return c.get();
        if (Node* d = c->find_descendant(name))
            return d;
    }
    return nullptr;
}

bool Node::is_ancestor_of(const Node* other) const
{
    for (const Node* p = other ? other->m_parent : nullptr; p; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}

void Node::set_shown(bool s)
{
    if (m_shown == s)
        return;
    // Under a hidden ancestor the flag is stored but no handler runs, as nothing visible changes.
    bool parent_shown = !m_parent || m_parent->shown_in_tree();
    m_shown = s;
    mark_dirty();
    if (m_awake && parent_shown)
        fan_out_shown(s);
}

bool Node::shown_in_tree() const
{
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_shown)
            return false;
    return true;
}

void Node::notify_shown_change(bool now_shown)
{
    // Only nodes whose own flag is set change state with their ancestors.
    if (!m_shown)
        return;
    fan_out_shown(now_shown);
}

// This node's components and its shown descendants. set_shown(false) comes
// here directly: the node's own flag is already off by then.
void Node::fan_out_shown(bool now_shown)
{
    // Copy: a handler may add components or children.
    std::vector<Component*> comps;
    for (auto& c : m_components)
        comps.push_back(c.get());
    NodeRef self(this);
    for (auto* c : comps) {
        if (now_shown)
            c->on_shown();
        else
            c->on_hidden();
        // The handler may have destroyed this node, and its members must not be touched then.
        if (!self)
            return;
    }
    std::vector<NodeRef> kids;
    for (auto& c : m_children)
        kids.emplace_back(c.get());
    // An earlier child's handler may have deleted this one or moved it to another parent.
    for (auto& k : kids)
        if (k && k->m_parent == this)
            k->notify_shown_change(now_shown);
}

void Node::awaken_tree()
{
    NodeRef self(this);
    if (!m_awake) {
        // Set before the handlers, so a nested call cannot wake this node twice. Children are
        // visited even if the node was already awake, which picks up later additions.
        m_awake = true;
        std::vector<Component*> comps;
        for (auto& c : m_components)
            comps.push_back(c.get());
        for (auto* c : comps)
            c->on_awake();
        if (!self)
            return;
    }
    std::vector<NodeRef> kids;
    for (auto& c : m_children)
        kids.emplace_back(c.get());
    for (auto& k : kids)
        if (k)
            k->awaken_tree();
}

void Node::set_opacity(float o)
{
    m_opacity = std::clamp(o, 0.0f, 1.0f);
    mark_dirty();
}

// The pivot point, not the corner: x 100, width 40 and pivot 0.5 give 120.
Vec2 Node::world_position() const
{
    return { m_world.x + m_rect.pivot.x * m_world.w, m_world.y + m_rect.pivot.y * m_world.h };
}

void Node::set_world_position(Vec2 p)
{
    Vec2 cur = world_position();
    // anchored_position is in parent units, so a 10 pixel move under a parent scale of 2 adds 5.
    float s = m_parent ? m_parent->world_scale() : m_world_scale;
    if (s <= 0)
        s = 1;
    m_rect.anchored_position = m_rect.anchored_position + (p - cur) * (1.0f / s);
    // Keep the cached world rect in step until the next layout pass.
    m_world.x += p.x - cur.x;
    m_world.y += p.y - cur.y;
    mark_dirty();
}

Component* Node::add_component(std::unique_ptr<Component> c)
{
    c->m_node = this;
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    mark_dirty();
    // Joining a node that is already awake, the component catches up on the calls it missed.
    if (m_awake) {
        raw->on_awake();
        if (shown_in_tree())
            raw->on_shown();
    }
    return raw;
}

Component* Node::get_by_type_name(std::string_view type) const
{
    for (auto& c : m_components)
        if (c->type_name() == type)
            return c.get();
    return nullptr;
}

std::unique_ptr<Node> Node::clone_into(NodeMap& map) const
{
    auto copy = std::make_unique<Node>(m_name);
    copy->m_tag = m_tag;
    copy->m_shown = m_shown;
    copy->m_opacity = m_opacity;
    copy->m_rect = m_rect;
    copy->m_world = m_world;
    copy->m_world_scale = m_world_scale;
    // Lets clone() translate references from original to copy.
    map[this] = copy.get();
    for (auto& c : m_components) {
        auto cc = c->clone();
        cc->m_node = copy.get();
        cc->m_started = false;
        copy->m_components.push_back(std::move(cc));
    }
    for (auto& ch : m_children)
        copy->add_child(ch->clone_into(map));
    return copy;
}

std::unique_ptr<Node> Node::clone() const
{
    NodeMap map;
    auto copy = clone_into(map);
    // Needs the finished map, since a component may refer to a node copied after it.
    for (auto& [orig, made] : map)
        for (auto& c : made->m_components)
            c->remap(map);
    return copy;
}

void Node::queue_free()
{
    if (m_queued)
        return;
    // Repeated calls queue the node once.
    m_queued = true;
    if (Engine* e = Engine::current_or_null())
        e->queue_removal(this);
}

void Node::mark_dirty()
{
    ++g_scene_changes;
}

}   // namespace engine
