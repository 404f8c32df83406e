// The SDL renderer drawing into a memory surface: shapes, pictures, opacity,
// canvas order, text glyphs and PNG screenshots, checked pixel by pixel.
#include "engine/Components.h"
#include "platform/sdl/Headless.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using engine::Color;
using engine::Node;
using engine::Rect;

struct Rgba {
    int r, g, b, a;
};

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::init_headless_sdl(); }

    std::unique_ptr<platform::SdlRenderer> r { platform::SdlRenderer::offscreen(200, 200) };

    Rgba at(int x, int y)
    {
        uint8_t p[4] {};
        EXPECT_TRUE(r->read_pixel(x, y, p));
        return { p[0], p[1], p[2], p[3] };
    }
    static Node* place(Node& parent, const std::string& name, Rect world, float scale = 1)
    {
        Node* n = parent.create_child(name);
        n->rect().pivot = { 0, 0 };
        n->set_world(world, scale);
        return n;
    }
    static std::unique_ptr<Node> screen(Color background)
    {
        auto root = std::make_unique<Node>("Tela");
        root->set_world({ 0, 0, 200, 200 }, 1);
        root->add<engine::Shape>()->set_fill(background);
        return root;
    }
    static std::shared_ptr<engine::Image> solid(int w, int h, Color c)
    {
        auto img = std::make_shared<engine::Image>();
        img->width = w;
        img->height = h;
        for (int i = 0; i < w * h; ++i)
            img->rgba.insert(img->rgba.end(), { c.r, c.g, c.b, c.a });
        return img;
    }
};

#define EXPECT_RGB(px, R, G, B)         \
    do {                                \
        Rgba p_ = (px);                 \
        EXPECT_NEAR(p_.r, R, 3) << #px; \
        EXPECT_NEAR(p_.g, G, 3) << #px; \
        EXPECT_NEAR(p_.b, B, 3) << #px; \
    } while (0)

TEST_F(RenderTest, RoundedShapesPicturesAndOpacity)
{
    auto root = screen({ 0, 0, 255, 255 });
    auto* round = place(*root, "Cartao", { 20, 20, 80, 80 })->add<engine::Shape>();
    round->set_fill({ 255, 0, 0, 255 });
    round->set_radius(30);
    auto* disc = place(*root, "Disco", { 120, 20, 60, 60 })->add<engine::Shape>();
    disc->set_fill({ 0, 255, 0, 255 });
    disc->set_circle(true);
    // A picture filled halfway covers only its left half.
    auto* bar = place(*root, "Barra", { 100, 120, 80, 40 })->add<engine::Picture>();
    bar->set_image(solid(4, 4, { 255, 255, 0, 255 }));
    bar->set_fill_amount(0.5f);
    // Half-transparent parent: its child's opacity is multiplied down.
    Node* veil = place(*root, "Veu", { 20, 170, 60, 20 });
    veil->set_opacity(0.5f);
    auto* white = place(*veil, "Branco", { 20, 170, 60, 20 })->add<engine::Picture>();
    white->set_color({ 255, 255, 255, 255 });   // no image: a plain rectangle
    auto* frame = place(*root, "Moldura", { 20, 110, 60, 50 })->add<engine::Shape>();
    frame->set_fill({ 0, 0, 0, 0 });
    frame->set_outline({ 255, 255, 255, 255 });
    frame->set_outline_width(4);
    frame->set_radius(12);
    Node* hidden = place(*root, "Oculto", { 150, 170, 40, 20 });
    hidden->add<engine::Shape>()->set_fill({ 255, 255, 255, 255 });
    hidden->set_shown(false);

    r->draw({ root.get() });

    EXPECT_RGB(at(60, 60), 255, 0, 0);   // middle of the card
    EXPECT_RGB(at(21, 21), 0, 0, 255);   // outside the rounded corner
    EXPECT_RGB(at(98, 98), 0, 0, 255);
    EXPECT_RGB(at(21, 60), 255, 0, 0);    // the straight edge is filled
    EXPECT_RGB(at(150, 50), 0, 255, 0);   // disc centre
    EXPECT_RGB(at(122, 22), 0, 0, 255);   // square corner outside the disc
    EXPECT_RGB(at(110, 140), 255, 255, 0);
    EXPECT_RGB(at(138, 140), 255, 255, 0);
    EXPECT_RGB(at(142, 140), 0, 0, 255);
    EXPECT_RGB(at(170, 140), 0, 0, 255);
    EXPECT_RGB(at(50, 180), 128, 128, 255);   // white at 0.5 over blue
    EXPECT_RGB(at(170, 180), 0, 0, 255);      // hidden: not drawn
    EXPECT_RGB(at(50, 111), 255, 255, 255);   // outline sides
    EXPECT_RGB(at(21, 135), 255, 255, 255);
    EXPECT_RGB(at(78, 135), 255, 255, 255);
    EXPECT_RGB(at(50, 158), 255, 255, 255);
    EXPECT_RGB(at(50, 135), 0, 0, 255);   // no fill inside
    EXPECT_RGB(at(20, 110), 0, 0, 255);   // rounded outline corner
    EXPECT_RGB(at(25, 115), 255, 255, 255);
}

TEST_F(RenderTest, CanvasesDrawBySortOrderAndButtonsShowTheirState)
{
    auto high = screen({ 255, 0, 0, 255 });
    high->add<engine::ScreenScaler>()->set_sort_order(5);
    auto low = screen({ 0, 255, 0, 255 });
    low->add<engine::ScreenScaler>()->set_sort_order(0);
    // The high canvas only covers the top half, so the low one shows below.
    high->set_world({ 0, 0, 200, 100 }, 1);
    r->draw({ high.get(), low.get() });
    EXPECT_RGB(at(100, 50), 255, 0, 0);
    EXPECT_RGB(at(100, 150), 0, 255, 0);

    auto root = screen({ 0, 0, 0, 255 });
    Node* b = place(*root, "Botao", { 0, 0, 100, 100 });
    b->add<engine::Shape>()->set_fill({ 200, 200, 200, 255 });
    auto* button = b->add<engine::Button>();
    r->draw({ root.get() });
    Rgba normal = at(50, 50);
    button->set_pressed(true);
    r->draw({ root.get() });
    Rgba pressed = at(50, 50);
    button->set_pressed(false);
    button->set_interactable(false);
    r->draw({ root.get() });
    Rgba disabled = at(50, 50);
    EXPECT_EQ(normal.r, 200);
    EXPECT_LT(pressed.r, normal.r);
    EXPECT_GT(disabled.r, normal.r);
}

// Lowest and highest rows holding text pixels (white on black).
std::pair<int, int> ink_rows(platform::SdlRenderer& r, int w, int h)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t p[4];
            r.read_pixel(x, y, p);
            if (p[0] > 100) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    return { top, bottom };
}

TEST_F(RenderTest, AccentedLettersDrawTheirMarks)
{
    auto draw_word = [&](const std::string& word) {
        auto root = screen({ 0, 0, 0, 255 });
        auto* t = place(*root, "Palavra", { 0, 0, 200, 200 })->add<engine::Text>();
        t->set_text(word);
        t->set_font_size(60);
        t->set_color({ 255, 255, 255, 255 });
        r->draw({ root.get() });
        return ink_rows(*r, 200, 200);
    };
    auto plain = draw_word("c");
    auto cedilla = draw_word("ç");
    ASSERT_GE(plain.first, 0);
    EXPECT_GT(cedilla.second, plain.second + 3);   // the cedilla hangs below the baseline
    EXPECT_EQ(cedilla.first, plain.first);

    auto a = draw_word("a");
    for (const char* marked : { "ã", "á", "ê" }) {
        auto m = draw_word(marked);
        EXPECT_LT(m.first, a.first - 3) << marked;   // the mark sits above the letter
        EXPECT_EQ(m.second, a.second) << marked;
    }
    auto n = draw_word("n");
    EXPECT_LT(draw_word("ñ").first, n.first - 3);
    // A missing glyph would be a box as tall as a capital: "¿" reaches below the baseline.
    EXPECT_GT(draw_word("¿").second, a.second);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrame)
{
    auto root = screen({ 10, 20, 30, 255 });
    auto* card = place(*root, "Cartao", { 50, 50, 100, 100 })->add<engine::Shape>();
    card->set_fill({ 250, 128, 0, 255 });
    auto* label = place(*root, "Texto", { 0, 150, 200, 50 })->add<engine::Text>();
    label->set_text("Ação, você, ¿Cómo estás?, Señor");
    label->set_font_size(14);
    r->draw({ root.get() });

    std::string path = std::string(AULA_BINARY_DIR) + "/test-out/render/frame.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(r->screenshot(path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 200);
    EXPECT_EQ(rgba->h, 200);
    auto px = [&](int x, int y) {
        auto* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Rgba { p[0], p[1], p[2], p[3] };
    };
    EXPECT_RGB(px(100, 100), 250, 128, 0);
    EXPECT_RGB(px(10, 10), 10, 20, 30);
    SDL_FreeSurface(rgba);
}

TEST_F(RenderTest, PictureTexturesOutliveTheirRendererSafely)
{
    auto img = solid(8, 8, { 0, 255, 0, 255 });
    auto root = screen({ 0, 0, 0, 255 });
    place(*root, "Foto", { 0, 0, 50, 50 })->add<engine::Picture>()->set_image(img);
    r->draw({ root.get() });
    EXPECT_RGB(at(25, 25), 0, 255, 0);
    r.reset();   // the texture held by the picture is gone with its renderer
    r = platform::SdlRenderer::offscreen(200, 200);
    r->draw({ root.get() });
    EXPECT_RGB(at(25, 25), 0, 255, 0);
    img.reset();
    root.reset();
}

TEST_F(RenderTest, AssetPicturesAndTextCacheBound)
{
    auto img = r->load_asset_image(std::string(AULA_SOURCE_DIR) + "/tests/assets/pixel.png");
    ASSERT_NE(img, nullptr);
    EXPECT_GT(img->width, 0);
    ASSERT_TRUE(img->make_pixels(img->width, img->height));
    EXPECT_EQ(img->rgba.size(), static_cast<size_t>(img->width * img->height * 4));
    EXPECT_EQ(r->load_asset_image(std::string(AULA_SOURCE_DIR) + "/tests/assets/pixel.png"), img);
    EXPECT_EQ(r->load_asset_image(std::string(AULA_SOURCE_DIR) + "/tests/assets/none.png"), nullptr);

    auto root = screen({ 0, 0, 0, 255 });
    auto* t = place(*root, "Contador", { 0, 0, 200, 40 })->add<engine::Text>();
    for (int i = 0; i < 1000; ++i) {
        t->set_text("linha " + std::to_string(i));
        r->draw({ root.get() });
    }
    EXPECT_LE(r->cached_texts(), 400u);
    EXPECT_GT(r->measure_text("Olá", 20, false).x, r->measure_text("Ol", 20, false).x);
}

}   // namespace
