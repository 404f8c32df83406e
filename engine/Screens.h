// Screens and prefabs opened by name from their designs.
#pragma once

#include "engine/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

class ScreenManager {
public:
    explicit ScreenManager(Engine& e)
        : m_engine(e)
    {
    }

    // Opens NAME in place of every open screen. The switch happens at the end
    // of the current frame, so the caller's own nodes stay valid until then.
    // False (with the reason in `error` and the debug log) when the design
    // does not load; the open screens then stay.
    bool open(const std::string& name, std::string* error = nullptr);
    // Loads NAME on top of the open screens, at once.
    bool load_additive(const std::string& name, std::string* error = nullptr);
    void unload(const std::string& name);   // at the end of the frame
    bool is_open(const std::string& name) const;
    const std::string& active() const { return m_active; }   // the screen opened by open()

    // A copy of the prefab NAME under `parent` (none: the active screen's root).
    Node* instantiate(const std::string& name, Node* parent = nullptr, std::string* error = nullptr);

    // Open screens in drawing order (overlays by sort order last).
    std::vector<Node*> roots() const;
    Node* root_of(const std::string& name) const;

    // The single component of type T among the open screens (the first found).
    template<class T> T* find_single() const
    {
        for (Node* r : roots())
            if (auto* t = find_in(*r, static_cast<T*>(nullptr)))
                return t;
        return nullptr;
    }

    // Called by the engine at the end of a frame.
    void apply_pending();

private:
    template<class T> static T* find_in(Node& n, T*)
    {
        if (auto* t = n.get<T>())
            return t;
        for (auto& c : n.children())
            if (auto* t = find_in(*c, static_cast<T*>(nullptr)))
                return t;
        return nullptr;
    }
    void start_screen(Node& root);

    Engine& m_engine;
    std::vector<std::unique_ptr<Node>> m_open;   // each root is named after its screen
    std::string m_active;
    std::string m_pending_open;
    std::unique_ptr<Node> m_pending_root;   // loaded by open(), shown at the end of the frame
    std::vector<std::string> m_pending_unload;
};

}   // namespace engine
