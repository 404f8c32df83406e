// Draws the open screens with an SDL_Renderer: shapes as triangle geometry,
// pictures as textures, text through SDL_ttf (DejaVu Sans).
#pragma once

#include "engine/Engine.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Color;
typedef struct _TTF_Font TTF_Font;   // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace engine {
class Node;
class Shape;
class Picture;
class Text;
class InputField;
}

namespace platform {

class SdlRenderer : public engine::Renderer {
public:
    // Draws into a window; the renderer is created here and owned.
    static std::unique_ptr<SdlRenderer> for_window(SDL_Window* window, bool vsync);
    // Draws into a memory surface of w x h pixels (headless runs, tests).
    static std::unique_ptr<SdlRenderer> offscreen(int w, int h);
    ~SdlRenderer() override;

    engine::Vec2 output_size() const override;
    void draw(const std::vector<engine::Node*>& roots) override;
    bool screenshot(const std::string& png_path) override;
    std::shared_ptr<engine::Image> load_asset_image(const std::string& path) override;
    engine::Vec2 measure_text(const std::string& utf8, float pixel_size, bool bold) override;

    // Every texture is gone (the device was reset): pictures are made again
    // from their sources when next drawn, texts rendered again.
    void textures_lost() override;
    bool wants_frame() const override { return m_remake_waiting; }
    // Size of the texture this renderer holds for the picture; 0 x 0 when none.
    engine::Vec2 texture_size(const engine::Image& img) const;
    // Pixels a picture of its own size `own` needs to be drawn sharp in a
    // `drawn` rect of output pixels: never more than its own, same aspect.
    static engine::Vec2 picture_pixels(engine::Vec2 own, engine::Vec2 drawn);

    // RGBA of one pixel of the last drawn frame (tests).
    bool read_pixel(int x, int y, uint8_t rgba[4]);
    // SDL's name of the back end drawing ("software", "opengl", ...).
    const char* backend_name() const;
    // Frame kept between draws, for screenshots of a window.
    size_t cached_texts() const { return m_texts.size(); }

private:
    SdlRenderer(SDL_Renderer* r, SDL_Window* window, SDL_Surface* surface);

    struct TextKey {
        std::string text;
        int size;
        bool bold;
        int wrap;
        int align;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const;
    };
    struct TextTex {
        SDL_Texture* tex { nullptr };
        int w { 0 };
        int h { 0 };
    };
    struct TextEntry {
        TextKey key;
        TextTex tex;
    };

    void render(const std::vector<engine::Node*>& roots);
    void draw_node(engine::Node& n, float opacity, bool top);
    bool on_screen(const engine::Node& n) const;
    void draw_shape(engine::Node& n, const engine::Shape& s, float opacity);
    void outline_upright(const engine::Rect& r, float radius, float width, int segs, SDL_Color col);
    void draw_picture(engine::Node& n, engine::Picture& p, float opacity);
    void draw_text(engine::Node& n, const engine::Text& t, float opacity);
    void draw_input(engine::Node& n, const engine::InputField& f, float opacity);
    TTF_Font* font(int pixel_size, bool bold);
    const TextTex* text_texture(const std::string& utf8, int size, bool bold, int wrap, int align);
    SDL_Texture* texture_of(engine::Image& img, engine::Vec2 want);
    bool read_frame(SDL_Surface** out);

    SDL_Renderer* m_r;
    SDL_Window* m_window;              // none: memory surface
    SDL_Surface* m_surface;            // the memory surface, when offscreen
    std::shared_ptr<int> m_alive;      // picture textures check it before freeing
    uint64_t m_generation { 0 };       // grows when the textures are lost
    uint64_t m_frames { 0 };           // frames drawn
    bool m_remake_waiting { false };   // a picture drawn larger waits to be made again
    std::map<std::pair<int, bool>, TTF_Font*> m_fonts;
    std::list<TextEntry> m_lru;   // most recent first
    std::unordered_map<TextKey, std::list<TextEntry>::iterator, TextKeyHash> m_texts;
    size_t m_text_bytes { 0 };
    std::map<std::string, std::weak_ptr<engine::Image>> m_assets;
    std::vector<engine::NodeRef> m_last_roots;
};

}   // namespace platform
