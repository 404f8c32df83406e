/*
 * Does the component work that goes beyond plain setters: fitting text to a box, loading pictures,
 * firing clicks, editing a focused field, dragging a node and playing sounds. For text,
 * Text::fitted asks fit_text, which tries pixel sizes from large to small, each with its own
 * LineBreaker, and cuts the text only when none works. Keyboard focus is held twice, as a node
 * reference at file scope and as a flag in the field; focus() and submit() keep the two in step.
 * An event fires after its own change is stored, so listeners see the finished state.
 */
#include "engine/Components.h"

#include "engine/Engine.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {

// ---------------------------------------------------------------- Text
namespace {

constexpr const char* k_ellipsis = "\u2026";

// Drops the last character.
void pop_code_point(std::string& s)
{
    if (!s.empty())
        s.resize(utf8_floor(s, s.size() - 1));
}

// Splits text into lines for one pixel size. It keeps references to the box and the measurer, so
// it must not outlive either; fit_text makes a new one for each size it tries.
class LineBreaker {
public:
    LineBreaker(const TextBox& box, const MeasureText& measure, float px)
        : m_box(box)
        , m_measure(measure)
        , m_px(px)
    {
    }

    float width(const std::string& s) const { return s.empty() ? 0 : m_measure(s, m_px, m_box.bold).x; }
    bool fits(const std::string& s) const { return m_box.width <= 0 || width(s) <= m_box.width; }

    // The text's lines at this size; false when a line is too wide and
    // `break_words` is off. With it on, over-long words are cut into
    // pieces and (without wrapping) over-long lines are kept for the caller.
    bool lines(const std::string& text, bool break_words, std::vector<std::string>& out) const
    {
        // On failure `out` holds only the lines made so far, so it may be used only after a true
        // result.
        out.clear();
        size_t start = 0;
        while (true) {
            size_t end = text.find('\n', start);
            std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!paragraph(para, break_words, out))
                return false;
            if (end == std::string::npos)
                return true;
            // After a final newline this equals text.size(), which find and substr accept: "a\n"
            // gives the lines "a" and "".
            start = end + 1;
        }
    }

private:
    // Fills lines greedily, word by word. With room for four equally wide characters and
    // break_words on, "ab cdefghi" gives "ab", "cdef" and "ghi"; the piece "ghi" stays in `line`,
    // so a following word may still join it.
    bool paragraph(const std::string& para, bool break_words, std::vector<std::string>& out) const
    {
        if (!m_box.wrap || m_box.width <= 0) {
            if (!fits(para) && !break_words)
                return false;
            out.push_back(para);
            return true;
        }
        std::string line;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            i = sp == std::string::npos ? para.size() + 1 : sp + 1;
            // Runs of spaces give empty words. Skipping them collapses the run and drops spaces at
            // either end, while unwrapped paragraphs keep theirs.
            if (word.empty())
                continue;
            std::string joined = line.empty() ? word : line + " " + word;
            if (fits(joined)) {
                line = std::move(joined);
                continue;
            }
            if (!line.empty())
                out.push_back(std::move(line));
            // A moved-from string has no guaranteed content, so it is emptied before reuse.
            line.clear();
            if (fits(word)) {
                line = std::move(word);
                continue;
            }
            if (!break_words)
                return false;
            // A word wider than the box: as many code points per line as fit.
            for (size_t k = 0; k < word.size();) {
                size_t n = utf8_char_size(word, k);
                std::string more = line + word.substr(k, n);
                // An empty line takes its code point even when that alone is too wide; otherwise k
                // would never advance and the loop would not end.
                if (!line.empty() && !fits(more)) {
                    out.push_back(std::move(line));
                    line.clear();
                    continue;
                }
                line = std::move(more);
                k += n;
            }
        }
        // Also runs for an empty paragraph, which keeps blank lines: "a\n\nb" gives three lines.
        out.push_back(std::move(line));
        return true;
    }

    const TextBox& m_box;
    const MeasureText& m_measure;
    float m_px;
};

// Lines the box holds at a pixel size: the last one needs only `px`.
size_t lines_held(const TextBox& box, float px, float line_height)
{
    // The largest size_t, so no line count exceeds it and nothing is cut for height.
    if (box.height <= 0)
        return static_cast<size_t>(-1);
    if (box.height < px || line_height <= 0)
        return 1;   // one line at least: an empty box would hide the text
    // With height 50, px 20 and line height 24 this is 1 + 1 = 2: two lines need 24 + 20 = 44, a
    // third would need 68.
    return 1 + static_cast<size_t>((box.height - px) / line_height);
}

// Shortens `line` until it and "…" fit.
std::string with_ellipsis(std::string line, const LineBreaker& lb)
{
    // Stops at an empty line, so a box narrower than the ellipsis still gets the ellipsis alone.
    while (!line.empty() && !lb.fits(line + k_ellipsis))
        pop_code_point(line);
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line + k_ellipsis;
}

}   // namespace

TextFit fit_text(const std::string& utf8, const TextBox& box, const MeasureText& measure)
{
    TextFit fit;
    float top = std::max(1.0f, std::round(box.pixel_size));
    // Sizes are whole pixels of at least 1. A design of 19.6 with minimum 12.2 tries 20 down to
    // 12; a minimum above the designed size is clamped to it and leaves a single try.
    float low = std::clamp(std::round(box.min_pixel_size), 1.0f, top);
    std::vector<std::string> lines;
    for (float px = top; px >= low; --px) {
        LineBreaker lb(box, measure, px);
        if (lb.lines(utf8, false, lines) && lines.size() <= lines_held(box, px, measure("", px, box.bold).y)) {
            fit.pixel_size = px;
            fit.lines = std::move(lines);
            return fit;
        }
    }
    // The last resort, at the minimum size.
    LineBreaker lb(box, measure, low);
    lb.lines(utf8, true, lines);
    size_t held = lines_held(box, low, measure("", low, box.bold).y);
    fit.pixel_size = low;
    fit.cut = lines.size() > held;
    if (fit.cut) {
        // The last line takes what it can of the text that follows.
        lines[held - 1] += " " + lines[held];
        lines.resize(held);
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        bool last = k + 1 == lines.size();
        if (!lb.fits(lines[k]) || (last && fit.cut)) {
            lines[k] = with_ellipsis(std::move(lines[k]), lb);
            fit.cut = true;
        }
    }
    fit.lines = std::move(lines);
    return fit;
}

const TextFit& Text::fitted(const TextBox& box, const MeasureText& measure) const
{
    // The box and the text are the whole cache key; the measurer is not compared. The returned
    // reference is to the cached fit, which the next refit overwrites.
    if (!m_fit_valid || m_fit_box != box || m_fit_text != m_text) {
        m_fit = fit_text(m_text, box, measure);
        m_fit_box = box;
        m_fit_text = m_text;
        m_fit_valid = true;
    }
    return m_fit;
}

// ---------------------------------------------------------------- Picture
void Picture::set_fill_amount(float f)
{
    set_shown(m_fill, std::clamp(f, 0.0f, 1.0f));
}

const std::shared_ptr<Image>& Picture::loaded_image(Renderer& r)
{
    // An image already present wins over the asset. While m_image stays null, each call tries the
    // load again.
    if (!m_image && !m_asset.empty())
        if (Engine* e = Engine::current_or_null())
            m_image = r.load_asset_image(e->assets_dir() + "/" + m_asset);
    return m_image;
}

void Picture::set_native_size()
{
    // Tries to load the asset first, since the size comes from the image; without one the node
    // keeps its size.
    if (Engine* e = Engine::current_or_null(); e && e->renderer())
        loaded_image(*e->renderer());
    if (!m_image || !node())
        return;
    // One picture pixel is one design unit.
    node()->rect().size = { static_cast<float>(m_image->width), static_cast<float>(m_image->height) };
}

// ---------------------------------------------------------------- Button
void Button::click()
{
    // The checks sit here, so a click made from code obeys them as well.
    if (!m_interactable || !enabled() || !node() || !node()->shown_in_tree())
        return;
    fire(on_click);
}

// ---------------------------------------------------------------- InputField
namespace {
// The field with the keyboard, by node: the component itself may go with it.
NodeRef g_focused_node;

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
    // Looks the field up again through its node on each call, so no pointer to a removed component
    // is kept.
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
    // Set only after the old field's blur(), because its submit() clears g_focused_node when that
    // field sits on the same node.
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
    // Focus is given up before on_end_edit fires, so a listener can focus another field without it
    // being undone here.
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
    if (m_character_limit > 0) {
        size_t have = utf8_count(m_text);
        // The limit counts code points, not bytes: with limit 5 and 3 present, room is 2 and a
        // pasted "abcd" adds "ab". Text already over the limit leaves no room, which also avoids
        // an unsigned wrap.
        size_t room = have >= static_cast<size_t>(m_character_limit) ? 0 : m_character_limit - have;
        add.resize(utf8_prefix(add, room));
    }
    if (add.empty())
        return;
    set_text(m_text + add);
}

void InputField::backspace()
{
    if (!m_interactable || m_text.empty())
        return;
    // Steps back to where the last code point starts: "aé" is 3 bytes, so byte 2 lies inside "é"
    // and the cut falls at 1, leaving "a".
    set_text(m_text.substr(0, utf8_floor(m_text, m_text.size() - 1)));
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
    // Put back before on_end fires, so its listeners read the starting position.
    if (m_return_on_release)
        n->rect().anchored_position = m_start;
    fire(on_end);
}

// ---------------------------------------------------------------- SoundPlayer
namespace {
// Sound files decoded once while some player still holds them.
std::map<std::string, std::weak_ptr<AudioClip>> g_clips;

// Needs a non-null audio service, which play() checks first. Failures are logged and not cached,
// so a later play tries the file again.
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
    // Replaces an expired entry too; the weak pointer lets the clip go with its last holder.
    g_clips[path] = clip;
    return clip;
}
}

void SoundPlayer::play()
{
    Engine* e = Engine::current_or_null();
    if (!e || !e->services().audio)
        return;
    if (!m_clip && !m_asset.empty())
        m_clip = load_clip(*e, m_asset);
    if (!m_clip)
        return;
    // One voice per player: playing again ends the previous sound, whose number would otherwise be
    // overwritten and could no longer be stopped.
    stop();
    m_voice = e->services().audio->play(m_clip);
}

void SoundPlayer::stop()
{
    Engine* e = Engine::current_or_null();
    if (m_voice && e && e->services().audio)
        e->services().audio->stop(m_voice);
    // 0 means no voice, so a second stop() does nothing.
    m_voice = 0;
}

bool SoundPlayer::playing() const
{
    Engine* e = Engine::current_or_null();
    // m_voice stays set when a sound ends by itself, so the audio service decides.
    return m_voice && e && e->services().audio && e->services().audio->playing(m_voice);
}

}   // namespace engine
