// Pointer and keyboard input: taps, drags and text, delivered between frames.
//
// A press picks the topmost shown node under the pointer whose Shape, Picture
// or Text takes raycasts (overlays by sort order first, then later siblings
// first). From there the nearest Button, InputField or drag-wanting component
// up the tree gets the gesture. A press that moves more than a few pixels
// becomes a drag when something wants one, otherwise it is a tap on release.
#pragma once

#include "engine/Node.h"

#include <string>

namespace engine {

class Engine;

class Input {
public:
    explicit Input(Engine& e) : m_engine(e) { }

    void pointer_down(Vec2 p);
    void pointer_move(Vec2 p);
    void pointer_up(Vec2 p);
    void text(const std::string& utf8);   // to the focused input field
    void backspace();
    void enter();

    // The node a press at p would land on (the raycast hit), or none.
    Node* hit(Vec2 p) const;

    // What a finger tap on `n` does (scripted runs): presses the button or
    // focuses the field that `n` belongs to. False with a reason when it is
    // hidden or not interactable.
    bool tap_node(Node& n, std::string* reason);
    // Drags `piece` onto the centre of `target` in a few steps and releases it.
    // Each step runs one frame (Engine::step), so trigger areas see the piece
    // pass over them as they would under a finger.
    bool drag_node(Node& piece, Node& target, std::string* reason);

private:
    void cancel_press();   // forgets the press; a drag under way ends where it is

    Engine& m_engine;
    NodeRef m_pressed;       // what the press landed on
    NodeRef m_drag_target;   // node whose components receive the drag
    Vec2 m_press_pos {};
    Vec2 m_last_pos {};
    bool m_down { false };
    bool m_dragging { false };
};

} // namespace engine
