#include "engine/Components.h"

#include "engine/Engine.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {

// ---------------------------------------------------------------- Picture
void Picture::set_fill_amount(float f)
{
    m_fill = std::clamp(f, 0.0f, 1.0f);
    touch_scene();
}

void Picture::set_native_size()
{
    if (!image && !asset.empty())
        if (Engine* e = Engine::current_or_null(); e && e->renderer())
            image = e->renderer()->load_asset_image(e->assets_dir() + "/" + asset);
    if (!image || !node())
        return;
    // One picture pixel is one design unit.
    node()->rect().size = { static_cast<float>(image->width), static_cast<float>(image->height) };
}

// ---------------------------------------------------------------- Button
void Button::click()
{
    if (!m_interactable || !enabled() || !node() || !node()->shown_in_tree())
        return;
    fire(on_click);
}

// ---------------------------------------------------------------- InputField
namespace {
// The field with the keyboard, by node: the component itself may go with it.
NodeRef g_focused_node;

size_t code_points(const std::string& s)
{
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Length in bytes of the first `n` code points of s.
size_t prefix_bytes(const std::string& s, size_t n)
{
    size_t i = 0;
    while (i < s.size()) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == 0)
                break;
            --n;
        }
        ++i;
    }
    return i;
}
}

void InputField::set_text(std::string t)
{
    if (t == m_text)
        return;
    m_text = std::move(t);
    touch_scene();
    fire(on_value_changed, m_text);
}

InputField* InputField::focused_field()
{
    Node* n = g_focused_node.get();
    if (!n)
        return nullptr;
    for (auto& c : n->components())
        if (auto* f = dynamic_cast<InputField*>(c.get()); f && f->m_focused)
            return f->m_interactable && n->shown_in_tree() ? f : nullptr;
    return nullptr;
}

void InputField::focus()
{
    if (!m_interactable || m_focused || !node())
        return;
    // The keyboard moves here: the field that had it finishes its edit.
    if (Node* n = g_focused_node.get())
        for (auto& c : n->components())
            if (auto* f = dynamic_cast<InputField*>(c.get()); f && f != this && f->m_focused)
                f->blur();
    m_focused = true;
    g_focused_node = NodeRef(node());
    touch_scene();
}

void InputField::blur()
{
    if (m_focused)
        submit();
}

void InputField::submit()
{
    m_focused = false;
    if (g_focused_node.get() == node())
        g_focused_node = NodeRef();
    touch_scene();
    fire(on_end_edit, m_text);
}

void InputField::insert_text(const std::string& utf8)
{
    if (!m_interactable)
        return;
    // One line: line breaks from a paste are dropped.
    std::string add;
    for (char c : utf8)
        if (c != '\n' && c != '\r')
            add += c;
    if (character_limit > 0) {
        size_t have = code_points(m_text);
        size_t room = have >= static_cast<size_t>(character_limit) ? 0 : character_limit - have;
        add.resize(prefix_bytes(add, room));
    }
    if (add.empty())
        return;
    set_text(m_text + add);
}

void InputField::backspace()
{
    if (!m_interactable || m_text.empty())
        return;
    size_t i = m_text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(m_text[i]) & 0xC0) == 0x80)
        --i;
    set_text(m_text.substr(0, i));
}

// ---------------------------------------------------------------- DragSource
void DragSource::on_drag_begin(Vec2)
{
    Node* n = node();
    if (!n)
        return;
    m_dragging = true;
    m_start = n->rect().anchored_position;
    n->bring_to_front();
    touch_scene();
    fire(on_begin);
}

void DragSource::on_drag(Vec2, Vec2 delta)
{
    Node* n = node();
    if (!n || !m_dragging)
        return;
    // The movement is in window pixels; set_world_position turns it into the
    // parent's design units (its world_scale), where the node is placed.
    n->set_world_position(n->world_position() + delta);
    fire(on_move);
}

void DragSource::on_drag_end(Vec2)
{
    Node* n = node();
    if (!n || !m_dragging)
        return;
    m_dragging = false;
    if (return_on_release)
        n->rect().anchored_position = m_start;
    fire(on_end);
}

// ---------------------------------------------------------------- SoundPlayer
namespace {
// Sound files decoded once while some player still holds them.
std::map<std::string, std::weak_ptr<AudioClip>> g_clips;

std::shared_ptr<AudioClip> load_clip(Engine& e, const std::string& asset)
{
    std::string path = e.assets_dir() + "/" + asset;
    if (auto it = g_clips.find(path); it != g_clips.end())
        if (auto clip = it->second.lock())
            return clip;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        e.log("sound " + asset + ": cannot read " + path);
        return nullptr;
    }
    std::ostringstream s;
    s << f.rdbuf();
    auto clip = e.services().audio->decode(s.str());
    if (!clip) {
        e.log("sound " + asset + ": not audio");
        return nullptr;
    }
    clip->name = asset;
    g_clips[path] = clip;
    return clip;
}
}

void SoundPlayer::play()
{
    Engine* e = Engine::current_or_null();
    if (!e || !e->services().audio)
        return;
    if (!clip && !asset.empty())
        clip = load_clip(*e, asset);
    if (!clip)
        return;
    stop();
    m_voice = e->services().audio->play(clip);
}

void SoundPlayer::stop()
{
    Engine* e = Engine::current_or_null();
    if (m_voice && e && e->services().audio)
        e->services().audio->stop(m_voice);
    m_voice = 0;
}

bool SoundPlayer::playing() const
{
    Engine* e = Engine::current_or_null();
    return m_voice && e && e->services().audio && e->services().audio->playing(m_voice);
}

} // namespace engine
