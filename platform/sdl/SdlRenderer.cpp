/*
 * Draws the engine's node trees through an SDL renderer, either a window's or one that paints into
 * a memory surface. Each frame gathers the visible canvases, sorts them by order and walks each
 * tree, painting a node's shape, picture, text and input field before its children. Picture
 * textures hang on the images themselves, while text textures sit in a least-recently-used cache
 * inside the renderer. Helpers share one triangle batch and expect blending to be on between
 * calls, so whoever switches it off must switch it back on.
 */
#include "platform/sdl/SdlRenderer.h"

#include "engine/Components.h"
#include "engine/Utf8.h"
#include "platform/Platform.h"
#include "platform/sdl/ShapeGeometry.h"
#include "platform/sdl/RendererChoice.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace platform {

namespace {

constexpr const char* k_font_regular = "DejaVuSans.ttf";
constexpr const char* k_font_bold = "DejaVuSans-Bold.ttf";
constexpr const char* k_system_fonts = "/usr/share/fonts/truetype/dejavu/";
// The text cache lets go of its oldest textures past 400 entries or past 48 << 20 = 50,331,648
// bytes, whichever comes first.
constexpr size_t k_max_texts = 400;
constexpr size_t k_max_text_bytes = 48u << 20;
constexpr size_t k_max_fonts = 24;

std::set<std::string> g_missing_assets;   // asked once, reported once

// The font installed with the program (PREFIX/share/aula/fonts beside
// PREFIX/bin), else the system's copy; found once per file.
const std::string& font_file(const char* name)
{
    static std::map<std::string, std::string> found;
    // try_emplace adds an empty entry and reports it as fresh only on the first request for a
    // name. A std::map never moves its entries, so the returned reference stays valid as others
    // are added.
    auto [it, fresh] = found.try_emplace(name);
    if (fresh) {
        it->second = std::string(k_system_fonts) + name;
        if (char* base = SDL_GetBasePath()) {
            std::filesystem::path installed = std::filesystem::path(base) / ".." / "share" / "aula" / "fonts" / name;
            SDL_free(base);
            std::error_code ec;
            if (std::filesystem::is_regular_file(installed, ec))
                it->second = installed.lexically_normal().string();
        }
    }
    return it->second;
}

// A picture's texture, owned through Image::backend. The renderer may go
// first (it frees its textures itself), so the holder checks it is alive.
struct TexHolder {
    SDL_Texture* tex { nullptr };
    SDL_Renderer* owner { nullptr };
    // Watches the renderer's m_alive token, which expires when that renderer is destroyed;
    // destroying the texture after that would free it twice.
    std::weak_ptr<int> alive;
    uint64_t generation { 0 };   // the renderer's, when made: older ones were lost
    uint64_t made { 0 };         // the renderer's frame, when made
    int w { 0 };
    int h { 0 };
    ~TexHolder()
    {
        if (tex && !alive.expired())
            SDL_DestroyTexture(tex);
    }
};

// A picture drawn larger than its texture is made again at the new size at
// most once in this many frames, drawn stretched in between: a growing tween
// would otherwise decode it every frame.
constexpr uint64_t k_remake_frames = 8;

// Opacity scales the alpha alone: alpha 200 at opacity 0.5 gives 100. The clamp keeps the result
// inside a byte when opacity is above 1.
SDL_Color to_sdl(engine::Color c, float opacity)
{
    float a = std::clamp(c.a * opacity, 0.0f, 255.0f);
    return { c.r, c.g, c.b, static_cast<uint8_t>(std::lround(a)) };
}

// The difference is taken as int, so it may be negative: from 200 to 100 at t = 0.25 gives 175.
uint8_t lerp8(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

// A state tint laid over a colour: rgb moves toward the tint by its alpha.
engine::Color tinted(engine::Color c, engine::Color tint)
{
    if (tint.a == 0)
        return c;
    float t = tint.a / 255.0f;
    return { lerp8(c.r, tint.r, t), lerp8(c.g, tint.g, t), lerp8(c.b, tint.b, t), c.a };
}

// Null means the node keeps its own colours, as it does without an enabled Button. A button that
// cannot be used takes the disabled tint even while pressed.
const engine::Color* button_tint(const engine::Node& n)
{
    auto* b = n.get<engine::Button>();
    if (!b || !b->enabled())
        return nullptr;
    if (!b->interactable())
        return &b->disabled_tint();
    if (b->pressed())
        return &b->pressed_tint();
    return nullptr;
}

// Gathers vertices and triangles and sends them to SDL in one call. Indices count from the start
// of the batch, so several pieces can be added before a draw, but none may be kept across one,
// because draw empties the batch.
class Geometry {
public:
    void clear()
    {
        v.clear();
        idx.clear();
    }
    int add(engine::Vec2 p, SDL_Color c, SDL_FPoint uv = { 0, 0 })
    {
        v.push_back({ { p.x, p.y }, c, uv });
        return static_cast<int>(v.size()) - 1;
    }
    void tri(int a, int b, int c) { idx.insert(idx.end(), { a, b, c }); }
    // Joins the centre to each edge of the ring. The modulo closes the ring: with four points the
    // last triangle is centre, 3, 0. The ring's outline must be visible from the centre, or
    // triangles would overlap.
    void fan(const std::vector<engine::Vec2>& ring, engine::Vec2 centre, SDL_Color col, const Rotation& rot)
    {
        int c = add(rot.apply(centre.x, centre.y), col);
        int first = static_cast<int>(v.size());
        for (auto& p : ring)
            add(rot.apply(p.x, p.y), col);
        int n = static_cast<int>(ring.size());
        for (int i = 0; i < n; ++i)
            tri(c, first + i, first + (i + 1) % n);
    }
    // Fills the strip between two rings with two triangles per segment, blending from one colour
    // to the other. Point i of one ring is joined to point i of the other, so both need the same
    // number of points in the same order.
    void band(const std::vector<engine::Vec2>& outer, SDL_Color co, const std::vector<engine::Vec2>& inner, SDL_Color ci, const Rotation& rot)
    {
        int n = static_cast<int>(outer.size());
        int a0 = static_cast<int>(v.size());
        for (auto& p : outer)
            add(rot.apply(p.x, p.y), co);
        int b0 = static_cast<int>(v.size());
        for (auto& p : inner)
            add(rot.apply(p.x, p.y), ci);
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            tri(a0 + i, a0 + j, b0 + j);
            tri(a0 + i, b0 + j, b0 + i);
        }
    }
    // `opaque`: every vertex has full alpha, so blending can be skipped
    // (a software renderer blends each triangle through a scratch surface).
    void draw(SDL_Renderer* r, SDL_Texture* tex = nullptr, bool opaque = false)
    {
        // SDL takes the blend mode from the texture when there is one, so the renderer's mode
        // matters only for untextured triangles.
        bool plain = opaque && !tex;
        if (plain)
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        if (!idx.empty())
            SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
        if (plain)
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        clear();
    }

private:
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
};

// Scratch space shared by all the drawing here, reused so that shapes need not allocate each time.
// Every path that adds to g_geo ends in a draw, so the next shape starts with an empty batch.
Geometry g_geo;
std::vector<engine::Vec2> g_a, g_b;

// Opaque fills skip blending: a software renderer then writes whole rows.
void solid_fill(SDL_Renderer* r, const SDL_FRect& f, SDL_Color col)
{
    SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
    if (col.a == 255)
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(r, &f);
    if (col.a == 255)
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

// A textured (or plain) quad, rotated about `pivot`. Upright quads take the
// renderer's blit and fill paths, which a software renderer does far faster
// than triangles.
void quad(SDL_Renderer* r, SDL_Texture* tex, SDL_FRect dst, float u0, float v0, float u1, float v1, SDL_Color col, const Rotation& rot)
{
    // Rounds both edges of the source and takes their difference: a texture 100 wide with u from 0
    // to 0.25 gives x = 0, w = 25. The minimum of 1 keeps a source pixel when a thin slice rounds
    // to nothing.
    if (rot.none) {
        if (tex) {
            int tw = 0, th = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            SDL_Rect src { static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)), 0, 0 };
            src.w = std::max(1, static_cast<int>(std::lround(u1 * tw)) - src.x);
            src.h = std::max(1, static_cast<int>(std::lround(v1 * th)) - src.y);
            // The colour and alpha stay set on the texture, and cached textures are shared between
            // nodes, so both are set before every copy.
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            SDL_RenderCopyF(r, tex, &src, &dst);
        } else {
            solid_fill(r, dst, col);
        }
        return;
    }
    // Corners run round from the top left, and the two triangles share the diagonal from a to c.
    int a = g_geo.add(rot.apply(dst.x, dst.y), col, { u0, v0 });
    int b = g_geo.add(rot.apply(dst.x + dst.w, dst.y), col, { u1, v0 });
    int c = g_geo.add(rot.apply(dst.x + dst.w, dst.y + dst.h), col, { u1, v1 });
    int d = g_geo.add(rot.apply(dst.x, dst.y + dst.h), col, { u0, v1 });
    g_geo.tri(a, b, c);
    g_geo.tri(a, c, d);
    g_geo.draw(r, tex);
}

void fill_rect(SDL_Renderer* r, float x0, float y0, float x1, float y1, SDL_Color col)
{
    // Empty or inverted spans draw nothing, so callers may pass strips that shrink to zero, such
    // as the sides between two corners that meet.
    if (x1 <= x0 || y1 <= y0)
        return;
    SDL_FRect f { x0, y0, x1 - x0, y1 - y0 };
    solid_fill(r, f, col);
}

// An opaque upright rounded rectangle on whole pixels: rectangles for the
// body, triangles only for the four corners.
void fill_rounded_fast(SDL_Renderer* r, const engine::Rect& rect, float radius, int segs, SDL_Color col)
{
    // The three rectangles do not overlap. With x from 0 to 100, y from 0 to 40 and rr = 8, the
    // middle covers x 8 to 92 at full height, and the side strips cover 0 to 8 and 92 to 100 for y
    // 8 to 32 only.
    SnappedRounded g(rect, radius);
    float x0 = g.x0, y0 = g.y0, x1 = g.x1, y1 = g.y1, rr = g.rr;
    fill_rect(r, x0 + rr, y0, x1 - rr, y1, col);
    fill_rect(r, x0, y0 + rr, x0 + rr, y1 - rr, col);
    fill_rect(r, x1 - rr, y0 + rr, x1, y1 - rr, col);
    if (rr <= 0)
        return;
    // Keeps the rgb and drops only the alpha, so the fade runs to transparent without passing
    // through a darker colour.
    SDL_Color clear = col;
    clear.a = 0;
    // Each corner is a fan of segs triangles that stops half a pixel inside the arc. These are
    // drawn on their own because the opaque flag holds for a whole batch, and the fade that
    // follows needs blending.
    for (int c = 0; c < 4; ++c) {
        int centre = g_geo.add(g.centre(c), col);
        for (int k = 0; k <= segs; ++k) {
            int in = g_geo.add(g.arc(c, k, segs, rr - 0.5f), col);
            if (k > 0)
                g_geo.tri(centre, in - 1, in);
        }
    }
    g_geo.draw(r, nullptr, true);
    // A one-pixel ring from rr - 0.5 to rr + 0.5 softens the arc. Every step adds two vertices, so
    // in - 2 and out - 2 are the pair of the step before; k = 0 has none and only adds its pair.
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= segs; ++k) {
            int in = g_geo.add(g.arc(c, k, segs, rr - 0.5f), col);
            int out = g_geo.add(g.arc(c, k, segs, rr + 0.5f), clear);
            if (k > 0) {
                g_geo.tri(in - 2, out - 2, out);
                g_geo.tri(in - 2, out, in);
            }
        }
    g_geo.draw(r);
}

// The least pixel size of the texts of the node's canvas.
float text_floor(const engine::Node& n)
{
    // Looks from the node itself upwards, so the nearest scaler decides. Without one the floor is
    // 0 and changes nothing.
    for (const engine::Node* p = &n; p; p = p->parent())
        if (auto* s = p->get<engine::ScreenScaler>())
            return std::max(0.0f, s->min_text_px());
    return 0;
}

struct Canvas {
    engine::Node* node;
    int order;
    float opacity;   // of the ancestors
};

// Lists each root and each shown node with a scaler as a canvas of its own; a hidden node hides
// the canvases below it too. The stored opacity leaves out the node's own, which draw_node
// multiplies in: a canvas of opacity 0.8 under a root of 0.5 is stored with 0.5 and drawn at 0.4.
void collect_canvases(engine::Node& n, float opacity, bool top, std::vector<Canvas>& out)
{
    if (!n.shown())
        return;
    auto* scaler = n.get<engine::ScreenScaler>();
    if (top || scaler)
        out.push_back({ &n, scaler ? scaler->sort_order() : 0, opacity });
    for (auto& c : n.children())
        collect_canvases(*c, opacity * n.opacity(), false, out);
}

#ifndef __EMSCRIPTEN__
// A GPU's render node; without one, Mesa's GL would be emulated on the CPU.
bool has_gpu_node()
{
    // With the error code, a missing directory gives an empty range instead of an exception, and
    // so the answer is false.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().starts_with("renderD"))
            return true;
    return false;
}

// GL_RENDERER of an OpenGL renderer's context (current right after it was
// made); empty for the other back ends.
std::string gl_renderer_name(SDL_Renderer* r)
{
    SDL_RendererInfo info;
    // Comparing six characters accepts "opengl" as well as names that go on, such as "opengles2".
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time through SDL, so the program does not have to link against GL. Both the
    // function and the text it returns may be null, which ends in an empty name.
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int k_gl_renderer = 0x1F01;
    const unsigned char* name = get ? get(k_gl_renderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}
#endif

}   // namespace

// ---------------------------------------------------------------- set-up
std::unique_ptr<SdlRenderer> SdlRenderer::for_window(SDL_Window* window, bool vsync)
{
    Uint32 vsync_flag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
#ifdef __EMSCRIPTEN__
    // The page draws with WebGL, whatever the browser runs it on.
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync_flag);
#else
    RendererSetting setting = renderer_setting(std::getenv("AULA_RENDERER"));
    SDL_Renderer* r = nullptr;
    if (first_renderer(setting, has_gpu_node()) == RendererKind::Accelerated) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync_flag);
        // An empty name, as other back ends give, matches no software rasterizer and so keeps the
        // renderer. A rejected one must be destroyed before the next try, since SDL allows a
        // window only one renderer.
        if (r && !keep_accelerated(setting, gl_renderer_name(r))) {
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
    }
#endif
    // Reached when software was chosen, when the accelerated renderer could not be made and when
    // it was turned down.
    if (!r)
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync_flag);
    // The last try leaves out vsync, in case that flag was what made the call before it fail.
    if (!r)
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        std::fprintf(stderr, "renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, window, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int w, int h)
{
    // A size of zero or less becomes one pixel, because a renderer needs a surface with pixels to
    // draw into.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    // SDL's software renderer does not own the surface it draws into, so the surface is freed here
    // on failure and by the destructor otherwise.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr, s));
}

// Takes over the renderer and, when offscreen, the surface; the window stays the caller's. For an
// offscreen renderer m_window is null, which read_frame uses to tell the two apart.
SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Window* window, SDL_Surface* surface)
    : m_r(r)
    , m_window(window)
    , m_surface(surface)
    , m_alive(std::make_shared<int>(0))
{
    // TTF_Init counts its calls, so it is skipped when the library is already running.
    if (!TTF_WasInit())
        TTF_Init();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer()
{
    // The order matters. The token goes first, so picture holders that outlive the renderer leave
    // their textures to SDL_DestroyRenderer. Text textures and fonts go while the renderer still
    // exists, and the surface goes last because the renderer draws into it.
    m_alive.reset();
    for (auto& e : m_lru)
        SDL_DestroyTexture(e.tex.tex);
    for (auto& [k, f] : m_fonts)
        TTF_CloseFont(f);
    SDL_DestroyRenderer(m_r);
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

const char* SdlRenderer::backend_name() const
{
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(m_r, &info) == 0 && info.name ? info.name : "unknown";
}

engine::Vec2 SdlRenderer::output_size() const
{
    // Measured in output pixels, which can differ from the window's size on a high-density
    // display.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_r, &w, &h);
    return { static_cast<float>(w), static_cast<float>(h) };
}

// ---------------------------------------------------------------- frame
void SdlRenderer::draw(const std::vector<engine::Node*>& roots)
{
    render(roots);
    SDL_RenderPresent(m_r);
    // Remembered so that read_frame can draw the same roots again for a screenshot.
    m_last_roots.assign(roots.begin(), roots.end());
}

void SdlRenderer::render(const std::vector<engine::Node*>& roots)
{
    // The count is the clock by which texture_of spaces out its remakes. The flag starts each
    // frame cleared and is set again when a picture is still waiting for a sharper texture.
    ++m_frames;
    m_remake_waiting = false;
    // Sets the state the drawing helpers rely on: blending on and no clip left over.
    SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_r, 0, 0, 0, 255);
    SDL_RenderSetClipRect(m_r, nullptr);
    SDL_RenderClear(m_r);
    std::vector<Canvas> canvases;
    for (engine::Node* r : roots)
        if (r)
            collect_canvases(*r, 1.0f, true, canvases);
    // A stable sort keeps canvases of equal order as they were collected, so among equals a later
    // root or a deeper canvas is drawn on top.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas& a, const Canvas& b) { return a.order < b.order; });
    for (auto& c : canvases)
        draw_node(*c.node, c.opacity, true);
}

void SdlRenderer::draw_node(engine::Node& n, float opacity, bool top)
{
    if (!n.shown() || n.queued_for_removal())
        return;
    if (!top && n.get<engine::ScreenScaler>())
        return;   // a nested canvas draws in its own turn
    // Opacity multiplies down the tree, so fading a parent fades everything in its canvas.
    float o = opacity * n.opacity();
    // At 0.002 even a full alpha of 255 comes to about 0.5, too faint to see. Only the node's own
    // graphics are skipped here: the children are still walked, since they may lie outside their
    // parent's rectangle.
    if (o > 0.002f && on_screen(n)) {
        if (auto* s = n.get<engine::Shape>(); s && s->enabled())
            draw_shape(n, *s, o);
        if (auto* p = n.get<engine::Picture>(); p && p->enabled())
            draw_picture(n, *p, o);
        if (auto* t = n.get<engine::Text>(); t && t->enabled())
            draw_text(n, *t, o);
        if (auto* f = n.get<engine::InputField>(); f && f->enabled())
            draw_input(n, *f, o);
    }
    for (auto& c : n.children())
        draw_node(*c, o, false);
}

// Whether any of the node's own graphics can reach the output (its rect,
// or the circle a rotation can sweep it through).
bool SdlRenderer::on_screen(const engine::Node& n) const
{
    engine::Rect r = n.world_rect();
    // The reach is the distance from the pivot to the farthest corner. For a 30 x 40 rectangle
    // turning about its top left corner that is hypot(30, 40) = 50, so a 100 x 100 square around
    // the pivot is tested, which holds it at any angle.
    if (std::fabs(n.rect().rotation) > 0.001f) {
        engine::Vec2 p = n.world_position();
        float reach = std::hypot(std::max(p.x - r.x, r.x + r.w - p.x), std::max(p.y - r.y, r.y + r.h - p.y));
        r = { p.x - reach, p.y - reach, 2 * reach, 2 * reach };
    }
    r = { r.x - 2, r.y - 2, r.w + 4, r.h + 4 };   // edge fades
    engine::Vec2 out = output_size();
    return r.overlaps({ 0, 0, out.x, out.y });
}

// ---------------------------------------------------------------- Shape
void SdlRenderer::draw_shape(engine::Node& n, const engine::Shape& s, float opacity)
{
    const engine::Rect& r = n.world_rect();
    if (r.w <= 0 || r.h <= 0)
        return;
    engine::Color fill = s.fill(), line = s.outline();
    if (const engine::Color* t = button_tint(n)) {
        fill = tinted(fill, *t);
        line = tinted(line, *t);
    }
    Rotation rot(n.world_position(), n.rect().rotation);
    // A circle takes its outline from the rectangle alone, so its radius setting is ignored. For
    // the rest the radius is scaled to pixels, as the rectangle already is.
    float radius = s.circle() ? 0 : s.radius() * n.world_scale();
    int segs = s.circle() ? ellipse_segments(r.w, r.h) : corner_segments(radius);
    SDL_Color clear_edge;

    if (fill.a > 0) {
        SDL_Color c = to_sdl(fill, opacity);
        clear_edge = c;
        clear_edge.a = 0;
        // The fast path takes upright rectangles with square corners at any alpha, and rounded
        // ones only when opaque, because it draws its corner fans with blending off. Translucent
        // rounded shapes go through the fan below.
        if (rot.none && !s.circle() && (radius < 0.5f || c.a == 255)) {
            fill_rounded_fast(m_r, r, radius < 0.5f ? 0 : radius, segs, c);
            c.a = 0;   // done
        }
        // Curved or turned edges get a one-pixel fade against jaggies;
        // straight upright ones stay crisp on the pixel grid.
        bool smooth = s.circle() || radius >= 0.5f || !rot.none;
        // The body ends half a pixel inside the edge, leaving room for a fade centred on it. It is
        // flushed by itself so that an opaque body can skip blending.
        if (c.a > 0) {
            outline_points(g_a, r, radius, s.circle(), segs, smooth ? -0.5f : 0.0f);
            g_geo.fan(g_a, { r.x + r.w / 2, r.y + r.h / 2 }, c, rot);
            g_geo.draw(m_r, nullptr, c.a == 255);
        }
        // Uses the ring g_a left by the block above as its inner side, so it must run before g_a
        // is filled again. The alpha falls to zero over the pixel from -0.5 to +0.5 around the
        // edge.
        if (c.a > 0 && smooth) {
            outline_points(g_b, r, radius, s.circle(), segs, 0.5f);
            g_geo.band(g_b, clear_edge, g_a, c, rot);
        }
        g_geo.draw(m_r);
    }
    float ow = s.outline_width() * n.world_scale();
    // The outline is painted after the fill and lies over it. Upright straight-sided shapes take
    // the cheaper path, and a line thinner than a pixel is widened to one.
    if (line.a > 0 && ow > 0 && rot.none && !s.circle()) {
        outline_upright(r, radius, std::max(ow, 1.0f), segs, to_sdl(line, opacity));
        return;
    }
    if (line.a > 0 && ow > 0) {
        SDL_Color c = to_sdl(line, opacity);
        clear_edge = c;
        clear_edge.a = 0;
        std::vector<engine::Vec2> inner;
        // A turned or round outline has a solid band and a fade outside it. At a width of 3 the
        // band runs from 3 pixels to half a pixel inside the edge, and the fade runs from there to
        // half a pixel outside.
        outline_points(g_a, r, radius, s.circle(), segs, -0.5f);
        outline_points(inner, r, radius, s.circle(), segs, -std::max(ow, 1.0f) + 0.0f);
        g_geo.band(g_a, c, inner, c, rot);
        outline_points(g_b, r, radius, s.circle(), segs, 0.5f);
        g_geo.band(g_b, clear_edge, g_a, c, rot);
        g_geo.draw(m_r);
    }
}

// An upright outline: rectangles along the straight sides, triangles only
// around the corners.
void SdlRenderer::outline_upright(const engine::Rect& rect, float radius, float ow, int segs, SDL_Color col)
{
    SnappedRounded g(rect, radius);
    float x0 = g.x0, y0 = g.y0, x1 = g.x1, y1 = g.y1, rr = g.rr;
    // Whole pixels keep the straight sides sharp: a width of 2.4 is drawn as 2, and one below 1 as
    // 1.
    ow = std::max(1.0f, std::round(ow));
    float side = std::max(rr, ow);   // straight runs start past the corners
    fill_rect(m_r, x0 + side, y0, x1 - side, y0 + ow, col);
    fill_rect(m_r, x0 + side, y1 - ow, x1 - side, y1, col);
    fill_rect(m_r, x0, y0 + side, x0 + ow, y1 - side, col);
    fill_rect(m_r, x1 - ow, y0 + side, x1, y1 - side, col);
    // When the radius is below the line width, the inner arc at rr - ow would have a negative
    // radius, so these corners are filled with rectangles. The pieces do not overlap; in a
    // translucent colour a pixel painted twice would show darker.
    if (rr < 0.5f || rr < ow) {
        // Square (or nearly) corners: ow x ow blocks, or side x side when rounder.
        fill_rect(m_r, x0, y0, x0 + side, y0 + ow, col);
        fill_rect(m_r, x0, y0 + ow, x0 + ow, y0 + side, col);
        fill_rect(m_r, x1 - side, y0, x1, y0 + ow, col);
        fill_rect(m_r, x1 - ow, y0 + ow, x1, y0 + side, col);
        fill_rect(m_r, x0, y1 - ow, x0 + side, y1, col);
        fill_rect(m_r, x0, y1 - side, x0 + ow, y1 - ow, col);
        fill_rect(m_r, x1 - side, y1 - ow, x1, y1, col);
        fill_rect(m_r, x1 - ow, y1 - side, x1, y1 - ow, col);
        return;
    }
    SDL_Color clear = col;
    clear.a = 0;
    // Each step adds three vertices, so the previous step's are found at - 3. The line is solid
    // from rr - ow to rr - 0.5 and fades out at rr + 0.5.
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= segs; ++k) {
            int in = g_geo.add(g.arc(c, k, segs, rr - ow), col);
            int mid = g_geo.add(g.arc(c, k, segs, rr - 0.5f), col);
            int out = g_geo.add(g.arc(c, k, segs, rr + 0.5f), clear);
            if (k > 0) {
                g_geo.tri(in - 3, mid - 3, mid);
                g_geo.tri(in - 3, mid, in);
                g_geo.tri(mid - 3, out - 3, out);
                g_geo.tri(mid - 3, out, mid);
            }
        }
    g_geo.draw(m_r);
}

// ---------------------------------------------------------------- Picture
engine::Vec2 SdlRenderer::picture_pixels(engine::Vec2 own, engine::Vec2 drawn)
{
    if (own.x <= 0 || own.y <= 0)
        return { 0, 0 };
    // One scale for both sides keeps the aspect; a stretched picture needs
    // the sharper of the two.
    float k = std::min(1.0f, std::max(drawn.x / own.x, drawn.y / own.y));
    // Rounds up so the texture is not short of pixels, but first takes off 0.01 so that float
    // noise like 200.00001 does not become 201.
    auto side = [k](float n) { return std::max(1.0f, std::ceil(n * k - 0.01f)); };
    return { side(own.x), side(own.y) };
}

engine::Vec2 SdlRenderer::texture_size(const engine::Image& img) const
{
    auto* h = static_cast<const TexHolder*>(img.backend.get());
    // Zero tells the caller there is no texture usable here. The owner's address alone is not
    // enough, since a new renderer may be given the address of a dead one; the token settles that.
    if (!h || h->owner != m_r || h->alive.expired() || h->generation != m_generation)
        return { 0, 0 };
    return { static_cast<float>(h->w), static_cast<float>(h->h) };
}

void SdlRenderer::textures_lost()
{
    // Raising the generation makes every picture texture made so far count as lost, so texture_of
    // builds a new one when the picture is next drawn.
    ++m_generation;
    for (auto& e : m_lru)
        SDL_DestroyTexture(e.tex.tex);
    // The map holds iterators into the list, so the two must be emptied together and the byte
    // count with them. Fonts live outside the renderer's textures and stay open.
    m_lru.clear();
    m_texts.clear();
    m_text_bytes = 0;
}

// The picture's texture, holding at least `want` pixels where the picture
// can be made at that size. The pixels go once uploaded, when they can be
// made again: from then on the texture is the one copy.
SDL_Texture* SdlRenderer::texture_of(engine::Image& img, engine::Vec2 want)
{
    auto* h = static_cast<TexHolder*>(img.backend.get());
    bool ours = h && h->owner == m_r && !h->alive.expired() && h->generation == m_generation;
    // A texture is kept when the picture cannot be made again, when it is large enough or when it
    // already has the picture's full size. One that is larger than needed is kept too: shrinking a
    // picture on screen does not rebuild it.
    if (ours && (!img.remake || (h->w >= want.x && h->h >= want.y) || (h->w >= img.width && h->h >= img.height)))
        return h->tex;
    // A texture made in frame 10 and wanted larger in frame 12 is drawn stretched, and frame 18 is
    // the first that may replace it. The flag records that a sharper one is still due.
    if (ours && m_frames - h->made < k_remake_frames) {
        m_remake_waiting = true;
        return h->tex;
    }
    // When no new pixels can be had, an older texture is still better than nothing; without one
    // the result is null.
    if (!img.make_pixels(static_cast<int>(want.x), static_cast<int>(want.y)))
        return ours ? h->tex : nullptr;
    // The size comes from the pixels that were really made, which need not be the size asked for.
    // The row length passed on upload is four bytes a pixel.
    int pw = img.pixels_width(), ph = img.pixels_height();
    SDL_Texture* t = SDL_CreateTexture(m_r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pw, ph);
    if (!t)
        return ours ? h->tex : nullptr;
    SDL_UpdateTexture(t, nullptr, img.rgba.data(), pw * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Comes after the upload, which reads from img.rgba.
    img.release_pixels();
    auto holder = std::make_shared<TexHolder>();
    holder->tex = t;
    holder->owner = m_r;
    holder->alive = m_alive;
    holder->generation = m_generation;
    holder->made = m_frames;
    holder->w = pw;
    holder->h = ph;
    img.backend = holder;   // a texture it replaces goes with its holder
    return t;
}

void SdlRenderer::draw_picture(engine::Node& n, engine::Picture& p, float opacity)
{
    engine::Rect r = n.world_rect();
    if (r.w <= 0 || r.h <= 0 || p.fill_amount() <= 0)
        return;
    p.loaded_image(*this);
    engine::Color col = p.color();
    if (const engine::Color* t = button_tint(n)) {
        if (p.image()) {
            // A texture can only be darkened by modulation; light tints fade it.
            float k = t->a / 255.0f;
            // First works out the colour multiplied by the tint, then moves toward it by the
            // tint's alpha. White under an opaque tint of 200 gives 255 * 200 / 255 = 200.
            col = { lerp8(col.r, static_cast<uint8_t>(col.r * t->r / 255), k), lerp8(col.g, static_cast<uint8_t>(col.g * t->g / 255), k),
                lerp8(col.b, static_cast<uint8_t>(col.b * t->b / 255), k), col.a };
            // 382 is about half of 3 * 255, so this takes tints brighter than the middle. An
            // opaque one halves the alpha: 255 becomes 127.
            if (t->r + t->g + t->b > 382)
                col.a = static_cast<uint8_t>(col.a * (1 - 0.5f * k));
        } else {
            col = tinted(col, *t);
        }
    }
    SDL_Color c = to_sdl(col, opacity);
    // Returns before texture_of, so a picture that is fully transparent is not decoded.
    if (c.a == 0)
        return;
    Rotation rot(n.world_position(), n.rect().rotation);
    SDL_Texture* tex = nullptr;
    if (p.image() && p.image()->width > 0 && p.image()->height > 0) {
        engine::Vec2 own { static_cast<float>(p.image()->width), static_cast<float>(p.image()->height) };
        if (p.preserve_aspect()) {
            // The smaller ratio fits the whole picture inside and the rest is split evenly. A 100
            // x 100 picture in a 200 x 100 box keeps its size and starts 50 pixels in.
            float k = std::min(r.w / own.x, r.h / own.y);
            float w = own.x * k, h = own.y * k;
            r = { r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h };
        }
        // Asks for the size after the aspect fit, so no pixels are made for the empty margins.
        tex = texture_of(*p.image(), picture_pixels(own, { r.w, r.h }));
    }
    float f = p.fill_amount();
    // The same fraction cuts both the width and the source, so the picture is cropped from the
    // right rather than squeezed: 0.25 of a 200-pixel picture shows its left quarter in 50 pixels.
    // Without a texture the area is filled with the plain colour.
    quad(m_r, tex, { r.x, r.y, r.w * f, r.h }, 0, 0, f, 1, c, rot);
}

std::shared_ptr<engine::Image> SdlRenderer::load_asset_image(const std::string& path)
{
    auto it = m_assets.find(path);
    // The cache holds weak references: a picture is shared while someone uses it, and read from
    // disk again once nobody does.
    if (it != m_assets.end())
        if (auto img = it->second.lock())
            return img;
    // The list is shared by all renderers and nothing is taken off it, so a path that failed once
    // is not tried again while the program runs.
    if (g_missing_assets.count(path))
        return nullptr;
    std::string bytes;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
            bytes.append(buf, n);
        std::fclose(in);
    }
    // A file that cannot be opened and an empty one look the same here, and both count as missing.
    auto img = bytes.empty() ? nullptr : decode_picture(bytes);
    if (!img) {
        g_missing_assets.insert(path);
        if (auto* e = engine::Engine::current_or_null())
            e->log("picture not loaded: " + path);
        return nullptr;
    }
    m_assets[path] = img;
    return img;
}

// ---------------------------------------------------------------- Text
size_t SdlRenderer::TextKeyHash::operator()(const TextKey& k) const
{
    // Mixes in every field that changes the rendered result, so one text at two sizes usually
    // hashes differently. A collision costs only time, since the key comparison has the last word.
    size_t h = std::hash<std::string> {}(k.text);
    h ^= (static_cast<size_t>(k.size) * 1000003u) ^ (static_cast<size_t>(k.wrap) << 20) ^ (static_cast<size_t>(k.align) << 3) ^ (k.bold ? 0x9e3779b9u : 0);
    return h;
}

TTF_Font* SdlRenderer::font(int pixel_size, bool bold)
{
    // Clamped before the key is made, so sizes beyond the limits share one open font.
    pixel_size = std::clamp(pixel_size, 1, 512);
    auto key = std::make_pair(pixel_size, bold);
    if (auto it = m_fonts.find(key); it != m_fonts.end())
        return it->second;
    // Closes all fonts at once, so a pointer from an earlier call may be dead after the next one.
    // Callers must finish with a font before asking for another.
    if (m_fonts.size() >= k_max_fonts) {
        // Rendered texts do not need their font any more.
        for (auto& [k, f] : m_fonts)
            TTF_CloseFont(f);
        m_fonts.clear();
    }
    TTF_Font* f = TTF_OpenFont(font_file(bold ? k_font_bold : k_font_regular).c_str(), pixel_size);
    // A failure is not stored, so the next call tries to open the file again.
    if (!f) {
        std::fprintf(stderr, "font: %s\n", TTF_GetError());
        return nullptr;
    }
    m_fonts[key] = f;
    return f;
}

const SdlRenderer::TextTex* SdlRenderer::text_texture(const std::string& utf8, int size, bool bold, int wrap, int align)
{
    TextKey key { utf8, size, bold, wrap, align };
    // A hit moves the entry to the front of the list. splice relinks the node without copying it,
    // so the iterators kept in m_texts stay valid.
    if (auto it = m_texts.find(key); it != m_texts.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        return &it->second->tex;
    }
    TTF_Font* f = font(size, bold);
    if (!f)
        return nullptr;
    // Rendered white; the colour is applied when drawing.
    SDL_Color white { 255, 255, 255, 255 };
    // The alignment is a setting of the shared font, so it is set before every rendering.
    TTF_SetFontWrappedAlign(f, align);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), white, static_cast<Uint32>(std::max(0, wrap)));
    if (!s)
        return nullptr;
    TextTex tt { SDL_CreateTextureFromSurface(m_r, s), s->w, s->h };
    SDL_FreeSurface(s);
    if (!tt.tex)
        return nullptr;
    SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
    m_lru.push_front({ key, tt });
    m_texts[key] = m_lru.begin();
    // Counts four bytes a pixel; the eviction below and textures_lost must take off what is added
    // here.
    m_text_bytes += static_cast<size_t>(tt.w) * tt.h * 4;
    // The newest entry is spared even if it is over the byte limit alone, because its address is
    // returned. A text of 4000 x 3500 takes 56,000,000 bytes and stays until another one is added.
    while (m_lru.size() > 1 && (m_lru.size() > k_max_texts || m_text_bytes > k_max_text_bytes)) {
        auto& old = m_lru.back();
        m_text_bytes -= static_cast<size_t>(old.tex.w) * old.tex.h * 4;
        SDL_DestroyTexture(old.tex.tex);
        // The key lives in the list entry, so the map entry has to go before the list entry is
        // popped.
        m_texts.erase(old.key);
        m_lru.pop_back();
    }
    // Points into the cache: use it at once, since a later call may evict the entry.
    return &m_lru.front().tex;
}

void SdlRenderer::draw_text(engine::Node& n, const engine::Text& t, float opacity)
{
    if (t.text().empty())
        return;
    const engine::Rect& r = n.world_rect();
    float scale = n.world_scale();
    float floor = text_floor(n);
    engine::TextBox box;
    box.width = r.w;
    box.height = r.h;
    // With font size 10, scale 1, a floor of 14 and no minimum size, the text starts at 14 and may
    // shrink back to 10. With font size 20 both limits are 20 and the floor plays no part.
    box.pixel_size = std::max(t.font_size() * scale, floor);
    float least = t.min_font_size() > 0 ? t.min_font_size() : t.font_size();
    // The floor raises a text only as far as its box has room.
    box.min_pixel_size = std::min(box.pixel_size, least * scale);
    box.wrap = t.wrap();
    box.bold = t.bold();
    if (box.pixel_size < 0.5f)
        return;
    // Line breaking measures with the same fonts that draw the text, through measure_text.
    const engine::TextFit& fit = t.fitted(box, [this](const std::string& s, float px, bool bold) { return measure_text(s, px, bold); });
    std::string joined;
    for (size_t k = 0; k < fit.lines.size(); ++k)
        joined += (k ? "\n" : "") + fit.lines[k];
    if (joined.empty())
        return;
    // This lines up the rows with one another inside the texture; placing the texture in its box
    // is done separately below.
    int align = t.halign() == engine::HAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
        : t.halign() == engine::HAlign::Right      ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_CENTER;
    // Lines are broken already: the font breaks only at the newlines.
    const TextTex* tt = text_texture(joined, static_cast<int>(fit.pixel_size), t.bold(), 0, align);
    if (!tt)
        return;
    float x = t.halign() == engine::HAlign::Left ? r.x : t.halign() == engine::HAlign::Right ? r.x + r.w - tt->w
                                                                                             : r.x + (r.w - tt->w) / 2;
    float y = t.valign() == engine::VAlign::Top ? r.y : t.valign() == engine::VAlign::Bottom ? r.y + r.h - tt->h
                                                                                             : r.y + (r.h - tt->h) / 2;
    Rotation rot(n.world_position(), n.rect().rotation);
    // Upright text goes on whole pixels so that its glyphs are copied without smearing. Turned
    // text keeps its exact place, as it is resampled anyway.
    if (rot.none) {
        x = std::round(x);
        y = std::round(y);
    }
    quad(m_r, tt->tex, { x, y, static_cast<float>(tt->w), static_cast<float>(tt->h) }, 0, 0, 1, 1, to_sdl(t.color(), opacity), rot);
}

// ---------------------------------------------------------------- InputField
void SdlRenderer::draw_input(engine::Node& n, const engine::InputField& f, float opacity)
{
    const engine::Rect& r = n.world_rect();
    if (r.w <= 0 || r.h <= 0)
        return;
    float scale = n.world_scale();
    // The canvas's least text size holds here too, but without the shrinking to fit that draw_text
    // has.
    int px = static_cast<int>(std::lround(std::max(f.font_size() * scale, text_floor(n))));
    if (px < 1)
        return;
    float inset = 10 * scale;
    bool empty = f.text().empty();
    std::string shown;
    if (empty)
        shown = f.placeholder();
    else if (f.password())
        for (size_t i = 0, k = engine::utf8_count(f.text()); i < k; ++i)
            shown += "\u2022";
    else
        shown = f.text();
    engine::Color col = empty ? f.placeholder_color() : f.color();

    // Keeps long text inside the field. The clip must be lifted again at the end, or the nodes
    // drawn after this one would be cut off.
    SDL_Rect clip { static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h)) };
    SDL_RenderSetClipRect(m_r, &clip);
    float avail = r.w - 2 * inset;
    float tw = 0, th = static_cast<float>(px);
    float x = r.x + inset;
    const TextTex* tt = shown.empty() ? nullptr : text_texture(shown, px, false, 0, TTF_WRAPPED_ALIGN_LEFT);
    if (tt) {
        tw = static_cast<float>(tt->w);
        th = static_cast<float>(tt->h);
    }
    // With 100 pixels of room and a text 130 wide, a focused field shifts the text 30 pixels to
    // the left so its end shows. Otherwise the beginning shows, and the alignment is ignored as
    // long as the text does not fit.
    if (tw > avail)
        x = (f.focused() && !empty) ? r.x + inset + avail - tw : r.x + inset;   // keep the end being typed in view
    else if (f.halign() == engine::HAlign::Center)
        x = r.x + (r.w - tw) / 2;
    else if (f.halign() == engine::HAlign::Right)
        x = r.x + r.w - inset - tw;
    float y = std::round(r.y + (r.h - th) / 2);
    x = std::round(x);
    if (tt)
        quad(m_r, tt->tex, { x, y, tw, th }, 0, 0, 1, 1, to_sdl(col, opacity), Rotation());
    if (f.focused() && f.interactable()) {
        // In an empty field the caret ignores the placeholder and stands where the alignment would
        // put the first character. Otherwise it stands one pixel past the text.
        float cx = empty ? (f.halign() == engine::HAlign::Center ? r.x + r.w / 2 : f.halign() == engine::HAlign::Right ? r.x + r.w - inset
                                                                                                                       : r.x + inset)
                         : x + tw + 1;
        float cw = std::max(1.0f, std::round(2 * scale));
        float ch = px * 1.15f;
        quad(m_r, nullptr, { std::round(cx), std::round(r.y + (r.h - ch) / 2), cw, ch }, 0, 0, 1, 1, to_sdl(f.color(), opacity), Rotation());
    }
    SDL_RenderSetClipRect(m_r, nullptr);
}

engine::Vec2 SdlRenderer::measure_text(const std::string& utf8, float pixel_size, bool bold)
{
    TTF_Font* f = font(static_cast<int>(std::lround(pixel_size)), bold);
    int w = 0, h = 0;
    // An empty string has no width but still the height of a line, so blank lines take up room.
    // Without a font both sides are 0.
    if (f && !utf8.empty())
        TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
    else if (f)
        h = TTF_FontHeight(f);
    return { static_cast<float>(w), static_cast<float>(h) };
}

// ---------------------------------------------------------------- screenshots
bool SdlRenderer::read_frame(SDL_Surface** out)
{
    // An offscreen surface keeps its picture, so it is read as it stands. Entries that no longer
    // hold a node are left out of the redraw.
    if (m_window) {
        // A window's back buffer is undefined after presenting: draw again.
        std::vector<engine::Node*> roots;
        for (auto& r : m_last_roots)
            if (r)
                roots.push_back(r.get());
        render(roots);
    }
    engine::Vec2 sz = output_size();
    // On success the caller owns the surface and must free it; on failure `out` is left untouched.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(sz.x), static_cast<int>(sz.y), 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return false;
    if (SDL_RenderReadPixels(m_r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return false;
    }
    *out = s;
    return true;
}

bool SdlRenderer::screenshot(const std::string& png_path)
{
    SDL_Surface* s = nullptr;
    if (!read_frame(&s))
        return false;
    // The error code is not looked at: if the folder could not be made, saving fails and the
    // result is false.
    std::error_code ec;
    auto parent = std::filesystem::path(png_path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    bool ok = IMG_SavePNG(s, png_path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool SdlRenderer::read_pixel(int x, int y, uint8_t rgba[4])
{
    engine::Vec2 sz = output_size();
    // Points outside the output are refused before SDL is asked, and `rgba` is then left
    // unchanged.
    if (x < 0 || y < 0 || x >= sz.x || y >= sz.y)
        return false;
    SDL_Rect one { x, y, 1, 1 };
    uint32_t px = 0;
    // Reads what the target holds now, without the redraw that read_frame does for a window.
    if (SDL_RenderReadPixels(m_r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4) != 0)
        return false;
    // SDL_PIXELFORMAT_RGBA32 fixes the order of the bytes in memory, so copying them gives r, g,
    // b, a on any machine.
    std::memcpy(rgba, &px, 4);
    return true;
}

}   // namespace platform
