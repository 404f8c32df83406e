// Pointer and keyboard input: taps, drags and text, delivered between frames.
//
// A press picks the topmost shown node under the pointer whose Shape, Picture
// or Text takes raycasts (overlays by sort order first, then later siblings
// first). From there the nearest Button, InputField or drag-wanting component
// up the tree gets the gesture. A press that moves more than a few pixels
// becomes a drag when something wants one, otherwise it is a tap on release.
//
// Keys move a focus through what a finger could tap now: the shown,
// interactable buttons and input fields whose centre a press would reach
// (so a popup's backdrop keeps the focus inside the popup), within the
// topmost canvas that has any. Tab goes in reading order, top to bottom and
// then left to right; the arrows go to the nearest one that way. A focused
// button wears a ring (focus_ring); a focused field has the keyboard, shown
// by its caret and its frame.
#pragma once

#include "engine/Node.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

enum class Key {
    Tab,
    ShiftTab,
    Enter,
    Space,
    Escape,
    Back,
    Left,
    Right,
    Up,
    Down,
};
// "Tab", "Shift+Tab", "Enter", "Space", "Escape", "Back", "Left", "Right", "Up", "Down".
std::optional<Key> key_from_name(std::string_view name);

class Input {
public:
    explicit Input(Engine& e);
    ~Input();

    void pointer_down(Vec2 p);
    void pointer_move(Vec2 p);
    void pointer_up(Vec2 p);
    void text(const std::string& utf8);   // to the focused input field
    void backspace();
    void enter() { key(Key::Enter); }

    // One key press. Enter or Space press the focused button; Enter in an
    // input field ends the edit and presses the field's `submit` button, and
    // with nothing focused presses a `default` button. Escape and Back press
    // the innermost `cancel` button that can be reached. Space while a field
    // has the keyboard is left to text(). True when the key did something.
    bool key(Key k);
    // The focused button or field, while it can still be reached; none.
    Node* focused() const;
    // What Tab goes through, in its order.
    std::vector<Node*> focus_order() const;
    // A node drawn above everything around the focused button, laid out for
    // this frame; none when no button is focused.
    Node* focus_ring();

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
    void move_focus(Node* to);
    Node* step_focus(bool back);
    Node* spatial_focus(Vec2 dir);

    Engine& m_engine;
    NodeRef m_pressed;       // what the press landed on
    NodeRef m_drag_target;   // node whose components receive the drag
    Vec2 m_press_pos {};
    Vec2 m_last_pos {};
    bool m_down { false };
    bool m_dragging { false };
    NodeRef m_focus;        // the button the keys moved to (fields keep their own)
    Rect m_focus_rect {};   // where it was: Tab goes on from there once it is gone
    bool m_had_focus { false };
    std::unique_ptr<Node> m_ring;
};

}   // namespace engine
