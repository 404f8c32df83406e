// The scene graph: nodes, their components and weak node handles.
//
// Sections: RectTransform · Component · NodeRef · Node
//
// A parent owns its children. Everything that outlives a frame (a timed task,
// a reply callback, a tween) holds a NodeRef, which reads as empty once the
// node is gone. Removing a node only queues it; the queue is emptied at the
// end of the frame, so no handler frees the object it is running on.
#pragma once

#include "engine/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;
template<class T> class Task;

// Where a node sits inside its parent. Coordinates are design units with y
// growing downwards; anchors and pivot are fractions of the parent and of the
// node (0,0 = top left).
struct RectTransform {
    Vec2 anchor_min { 0.5f, 0.5f };
    Vec2 anchor_max { 0.5f, 0.5f };
    Vec2 pivot { 0.5f, 0.5f };
    Vec2 anchored_position {};
    Vec2 size { 100, 100 };   // added to the anchor span, as in a size delta
    Vec2 scale { 1, 1 };
    float rotation { 0 };   // degrees, clockwise, about the pivot
};

using NodeMap = std::unordered_map<const Node*, Node*>;

// ---------------------------------------------------------------- Component
class Component {
public:
    virtual ~Component() = default;

    Node* node() const { return m_node; }
    virtual std::string_view type_name() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;

    // After a subtree copy: references into the copied subtree are pointed
    // at the copies; references outside it stay.
    virtual void remap(const NodeMap&) { }

    // Lifecycle, in the order a screen load calls them.
    virtual void on_awake() { }
    virtual void on_shown() { }   // the node became shown in the tree
    virtual void on_hidden() { }
    virtual void on_start() { }   // before the first update
    virtual void on_update(double /*dt*/) { }
    virtual void on_destroy() { }

    // Pointer gestures that land on this node (see Input).
    virtual void on_drag_begin(Vec2 /*pointer*/) { }
    virtual void on_drag(Vec2 /*pointer*/, Vec2 /*delta*/) { }
    virtual void on_drag_end(Vec2 /*pointer*/) { }
    virtual bool wants_drag() const { return false; }
    // This node's collider stopped overlapping a trigger area.
    virtual void on_trigger_exit(Node& /*area*/) { }

    bool enabled() const { return m_enabled; }
    void set_enabled(bool);

    // Tasks of this component: owned by its node (they die with it) and
    // grouped under the component, so stop_tasks() ends only its own.
    uint64_t start(Task<void> task);
    // The same, also ended when the node is hidden.
    uint64_t start_while_shown(Task<void> task);
    void stop_tasks();

private:
    friend class Node;
    friend class Engine;
    Node* m_node { nullptr };
    bool m_enabled { true };
    bool m_started { false };
};

// Components implement clone() through this.
template<class T, class Base = Component>
class ComponentOf : public Base {
public:
    std::unique_ptr<Component> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

// ---------------------------------------------------------------- NodeRef
struct NodeLife {
    Node* node { nullptr };
};

class NodeRef {
public:
    NodeRef() = default;
    NodeRef(const Node* n);
    Node* get() const { return m_life ? m_life->node : nullptr; }
    Node* operator->() const { return get(); }
    Node& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const NodeRef& a, const NodeRef& b) { return a.get() == b.get(); }
    // Points the handle at the copy when its node is in the copied subtree.
    void remap(const NodeMap&);

private:
    std::shared_ptr<NodeLife> m_life;
};

// ---------------------------------------------------------------- Node
class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    uint64_t id() const { return m_id; }
    const std::string& name() const { return m_name; }
    void set_name(std::string n) { m_name = std::move(n); }
    const std::string& tag() const { return m_tag; }
    void set_tag(std::string t) { m_tag = std::move(t); }

    // Tree.
    Node* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
    size_t child_count() const { return m_children.size(); }
    Node* child(size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
    Node* add_child(std::unique_ptr<Node> child, int index = -1);
    Node* create_child(std::string name, int index = -1);
    std::unique_ptr<Node> detach();
    void set_parent(Node* parent, int index = -1);
    int sibling_index() const;
    void set_sibling_index(int index);
    void bring_to_front() { set_sibling_index(-1); }
    Node* root();

    Node* find_child(std::string_view name) const;        // direct children
    Node* find_descendant(std::string_view name) const;   // depth first, excluding self
    bool is_ancestor_of(const Node* other) const;

    // Shown / hidden. shown_in_tree() also needs every ancestor shown.
    bool shown() const { return m_shown; }
    void set_shown(bool);
    bool shown_in_tree() const;

    // Drawing opacity, multiplied down the tree (cross-fades).
    float opacity() const { return m_opacity; }
    void set_opacity(float o);

    // Layout.
    RectTransform& rect()
    {
        mark_dirty();
        return m_rect;
    }
    const RectTransform& rect() const { return m_rect; }
    const Rect& world_rect() const { return m_world; }    // window pixels, from the last layout pass
    float world_scale() const { return m_world_scale; }   // window pixels per design unit
    Vec2 world_position() const;                          // the pivot, in window pixels
    void set_world_position(Vec2 p);                      // moves the anchored position so the pivot lands on p

    // Components.
    template<class T, class... A> T* add(A&&... a)
    {
        auto c = std::make_unique<T>(std::forward<A>(a)...);
        T* raw = c.get();
        add_component(std::move(c));
        return raw;
    }
    Component* add_component(std::unique_ptr<Component>);
    template<class T> T* get() const
    {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template<class T> T* get_in_children(bool include_hidden = true) const
    {
        if (auto* t = get<T>())
            return t;
        for (auto& ch : m_children) {
            if (!include_hidden && !ch->shown())
                continue;
            if (auto* t = ch->get_in_children<T>(include_hidden))
                return t;
        }
        return nullptr;
    }
    Component* get_by_type_name(std::string_view type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Deep copy of the subtree with its components; references among the
    // copied nodes point at the copies. The copy has no parent.
    std::unique_ptr<Node> clone() const;

    // Removal at the end of the frame (see Engine::end_frame).
    void queue_free();
    bool queued_for_removal() const { return m_queued; }

    // Layout bookkeeping (used by the layout pass).
    void mark_dirty();
    void set_world(const Rect& r, float scale)
    {
        m_world = r;
        m_world_scale = scale;
    }

    const std::shared_ptr<NodeLife>& life() const { return m_life; }

    // Lifecycle fan-out, used by the screen manager and set_shown.
    void awaken_tree();
    void notify_shown_change(bool now_shown);

private:
    std::unique_ptr<Node> clone_into(NodeMap&) const;
    void fan_out_shown(bool now_shown);

    uint64_t m_id;
    std::string m_name;
    std::string m_tag;
    Node* m_parent { nullptr };
    std::vector<std::unique_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_shown { true };
    bool m_queued { false };
    bool m_awake { false };
    float m_opacity { 1 };
    RectTransform m_rect;
    Rect m_world;
    float m_world_scale { 1 };
    std::shared_ptr<NodeLife> m_life;
};

}   // namespace engine
