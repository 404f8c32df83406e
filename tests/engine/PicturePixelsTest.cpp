// A decoded picture is held once: the renderer's texture, at the size it is
// drawn at on this screen, made again from its bytes when it grows or when
// the textures are lost.
#include "engine/Components.h"
#include "engine/Screens.h"
#include "engine/Tweens.h"
#include "platform/Platform.h"
#include "platform/sdl/Headless.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using engine::Vec2;

// A PNG of w x h: the left half red, the right half blue.
std::string halves_png(int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    SDL_Rect left { 0, 0, w / 2, h };
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    std::string out;
    // SDL has no growing memory stream: through a file.
    std::string path = std::string(AULA_BINARY_DIR) + "/picture-halves-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    Sint64 size = SDL_RWsize(in);
    out.resize(size_t(size));
    SDL_RWread(in, out.data(), 1, size_t(size));
    SDL_RWclose(in);
    return out;
}

struct Screen {
    engine::Engine engine { engine::Services {}, std::string(AULA_SOURCE_DIR) + "/tests/assets" };
    platform::Headless host;
    engine::Node* cell { nullptr };

    // The sample screen (designed for 720 x 1280) in a w x h window, with a
    // 170 x 240 cell showing `img` fitted in it.
    Screen(int w, int h, std::shared_ptr<engine::Image> img, bool fitted = true)
        : host(engine, w, h)
    {
        std::string err;
        EXPECT_TRUE(host.open_screen("Sample", &err)) << err;
        host.frame();
        cell = engine.screens().root_of("Sample")->create_child("Celula");
        cell->rect().size = { 170, 240 };
        auto* p = cell->add<engine::Picture>();
        p->set_preserve_aspect(fitted);
        p->set_image(std::move(img));
        host.frame();
    }
    Vec2 held(const engine::Image& img) { return host.renderer().texture_size(img); }
    // Colour at a fraction of the cell's drawn rect.
    std::array<uint8_t, 4> at(float fx, float fy)
    {
        const engine::Rect& r = cell->world_rect();
        std::array<uint8_t, 4> p {};
        EXPECT_TRUE(host.renderer().read_pixel(int(r.x + r.w * fx), int(r.y + r.h * fy), p.data()));
        return p;
    }
};

TEST(PicturePixels, SizeFollowsTheCellOnThisScreen)
{
    ASSERT_TRUE(platform::init_headless_sdl());
    struct Case {
        const char* what;
        int window_w, window_h;
        int own_w, own_h;
        bool fitted;
        Vec2 held;
    };
    const Case cases[] = {
        { "scale 1", 720, 1280, 1024, 1024, true, { 170, 170 } },
        { "scale 2: as sharp as the screen's pixels", 1440, 2560, 1024, 1024, true, { 340, 340 } },
        { "a small window", 360, 640, 1024, 1024, true, { 85, 85 } },
        { "stretched: the sharper side, same aspect", 720, 1280, 1024, 1024, false, { 240, 240 } },
        { "never more than its own pixels", 1440, 2560, 200, 100, true, { 200, 100 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto img = platform::decode_picture(halves_png(c.own_w, c.own_h));
        ASSERT_TRUE(img);
        Screen s(c.window_w, c.window_h, img, c.fitted);
        EXPECT_EQ(s.held(*img), c.held);
        EXPECT_EQ(img->width, c.own_w);   // layouts still see its own size
    }
}

TEST(PicturePixels, KeptOnceAndMadeAgainWhenLargerOrLost)
{
    ASSERT_TRUE(platform::init_headless_sdl());
    auto img = platform::decode_picture(halves_png(1024, 1024));
    ASSERT_TRUE(img);
    Screen s(720, 1280, img);
    auto drawn_right = [&] {
        auto left = s.at(0.25f, 0.5f), right = s.at(0.75f, 0.5f);
        EXPECT_GT(left[0], 240);
        EXPECT_LT(left[2], 15);
        EXPECT_LT(right[0], 15);
        EXPECT_GT(right[2], 240);
    };

    // Only the texture holds it.
    EXPECT_TRUE(img->rgba.empty());
    EXPECT_EQ(s.held(*img), (Vec2 { 170, 170 }));
    drawn_right();

    // Zoomed to twice its size: made again at the new size, not left
    // stretched, though not in the very frame (a growing tween would decode
    // it every frame); the frames go on until it is.
    s.cell->rect().scale = { 2, 2 };
    s.host.advance(0.5);
    EXPECT_EQ(s.held(*img), (Vec2 { 340, 340 }));
    EXPECT_FALSE(s.engine.needs_redraw());
    EXPECT_TRUE(img->rgba.empty());
    drawn_right();

    // Back to its cell: the larger texture serves.
    s.cell->rect().scale = { 1, 1 };
    s.host.frame();
    EXPECT_EQ(s.held(*img), (Vec2 { 340, 340 }));

    // The device lost every texture: decoded again from its bytes, not blank.
    s.host.renderer().textures_lost();
    EXPECT_EQ(s.held(*img), (Vec2 { 0, 0 }));
    engine::touch_scene();
    s.host.frame();
    EXPECT_EQ(s.held(*img), (Vec2 { 170, 170 }));
    EXPECT_TRUE(img->rgba.empty());
    drawn_right();
}

TEST(PicturePixels, AGrowingPictureIsNotDecodedEveryFrame)
{
    ASSERT_TRUE(platform::init_headless_sdl());
    auto img = platform::decode_picture(halves_png(1024, 1024));
    ASSERT_TRUE(img);
    int decoded = 0;
    img->remake = [&decoded, make = img->remake](engine::Image& i, int w, int h) {
        ++decoded;
        return make(i, w, h);
    };
    Screen s(720, 1280, nullptr);
    s.cell->rect().scale = { 0.1f, 0.1f };
    s.cell->get<engine::Picture>()->set_image(img);
    s.host.frame();
    s.engine.tweens().to(*s.cell, engine::TweenProp::Scale, { 1, 1 }, 1.0, engine::Ease::Linear);
    s.host.advance(1.5);   // 90 frames, 60 of them growing
    EXPECT_LE(decoded, 10);
    EXPECT_EQ(s.held(*img), (Vec2 { 170, 170 }));
}

}   // namespace
