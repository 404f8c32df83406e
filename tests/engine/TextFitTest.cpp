// Texts fitting their boxes: the order of the remedies (designed size,
// smaller sizes, then broken words and "…" at the minimum) with a measurer
// of fixed-width glyphs, and the real renderer keeping a long text's ink
// inside its box.
#include "engine/Components.h"
#include "platform/sdl/Headless.h"
#include "platform/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::TextBox;

// Every code point is half the pixel size wide; a line is 1.25 times as tall.
engine::Vec2 fixed_width(const std::string& s, float px, bool)
{
    // UTF-8 continuation bytes have 10 as their top bits, so counting the other bytes counts code
    // points: "çã" is four bytes but two glyphs, 20 wide at size 20.
    float n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return { n * px / 2, px * 1.25f };
}

// Each row can be worked out by hand from the measurer. "abcd efgh" has 9 glyphs, 90 wide at size
// 20, and first fits a width of 72 at size 16. In the 50 x 40 box, size 12 makes a line of 54, so
// the text needs three lines of 15, 45 in all; at 11 the first line is 49.5 and two lines take
// 27.5.
TEST(TextFit, ShrinksThenWrapsThenEndsInEllipsis)
{
    struct Case {
        const char* what;
        std::string text;
        TextBox box;   // width, height, size, minimum, wrap
        float px;
        std::vector<std::string> lines;
        bool cut;
    };
    const Case cases[] = {
        { "fits as designed", "abc def", { 100, 30, 20, 10, true }, 20, { "abc def" }, false },
        { "a one-line box shrinks", "abcd efgh", { 72, 20, 20, 10, true }, 16, { "abcd efgh" }, false },
        { "a taller box wraps at the designed size", "abcd efgh", { 50, 60, 20, 10, true }, 20, { "abcd", "efgh" }, false },
        { "a taller box shrinks to the size its lines fit", "abcd efgh ijkl", { 50, 40, 20, 8, true }, 11, { "abcd efgh", "ijkl" }, false },
        { "a long word shrinks before it is broken", "abcdefghij", { 60, 100, 20, 10, true }, 12, { "abcdefghij" }, false },
        { "at the minimum a long word breaks", "abcdefghij", { 30, 40, 10, 10, true }, 10, { "abcdef", "ghij" }, false },
        { "the last line the box holds ends in …", "aaaa bbbb cccc dddd", { 50, 20, 10, 10, true }, 10, { "aaaa bbbb…" }, true },
        { "a cut drops the blank before …", "ááááá ééééé", { 35, 10, 10, 10, false }, 10, { "ááááá…" }, true },
        { "a cut never splits a code point", "çãoçãoçãoção", { 25, 10, 10, 10, false }, 10, { "çãoç…" }, true },
        { "without wrapping only shrinking helps", "abcdefgh", { 40, 100, 20, 5, false }, 10, { "abcdefgh" }, false },
        { "newlines are kept", "ab\ncd", { 100, 100, 20, 20, true }, 20, { "ab", "cd" }, false },
        { "no minimum set: the designed size only", "abcd efgh", { 72, 20, 20, 20, true }, 20, { "abcd e…" }, true },
        { "a box without size does not limit", "abcd efgh", { 0, 0, 20, 10, true }, 20, { "abcd efgh" }, false },
    };
    for (const Case& c : cases) {
        // Rows that end in "…" count it as a glyph: a width of 72 at size 20 holds 7 glyphs, "abcd
        // e" and the ellipsis.
        engine::TextFit f = engine::fit_text(c.text, c.box, fixed_width);
        EXPECT_EQ(f.pixel_size, c.px) << c.what;
        EXPECT_EQ(f.lines, c.lines) << c.what;
        EXPECT_EQ(f.cut, c.cut) << c.what;
    }
}

// Counts calls to the measurer to tell a kept fit from a new one, since both give the same result.
TEST(TextFit, TextKeepsItsFitUntilTextOrBoxChange)
{
    int calls = 0;
    auto counting = [&](const std::string& s, float px, bool b) {
        ++calls;
        return fixed_width(s, px, b);
    };
    engine::Text t;
    t.set_text("abcd efgh");
    TextBox box { 72, 20, 20, 10, true };
    EXPECT_EQ(t.fitted(box, counting).pixel_size, 16);
    int first = calls;
    // Same text and same box: the kept fit is returned without measuring again.
    t.fitted(box, counting);
    EXPECT_EQ(calls, first);
    box.width = 100;
    // 9 glyphs at size 20 are 90 wide and now fit in 100. The single line is taken although it is
    // 25 tall in a box of 20.
    EXPECT_EQ(t.fitted(box, counting).pixel_size, 20);
    t.set_text("abcd efgh ijkl mnop");
    // 19 glyphs would be 190 wide at size 20 and two lines would be 50 tall, so the new text must
    // shrink; at the minimum of 10 it is 95 wide.
    EXPECT_LT(t.fitted(box, counting).pixel_size, 20);
}

// Ink of the frame (any channel above 100), as the box around it.
engine::Rect ink(platform::SdlRenderer& r, int w, int h)
{
    // Starts as an inside-out box, so a frame without ink gives a negative width, which the
    // caller's check for a width above 0 catches.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t p[4];
            r.read_pixel(x, y, p);
            // Red alone is enough here, as the tests draw white text on black.
            if (p[0] > 100) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    return { float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1) };
}

// The nodes get their world rects by hand and go straight to the renderer, so no layout pass takes
// part in the result.
TEST(TextFitRender, LongTextStaysInsideItsBoxAndCanvasFloorHolds)
{
    platform::init_headless_sdl();
    auto r = platform::SdlRenderer::offscreen(300, 200);
    auto root = std::make_unique<engine::Node>("Tela");
    root->set_world({ 0, 0, 300, 200 }, 1);
    // The black fill covers the whole frame, so what ink() finds is the text.
    root->add<engine::Shape>()->set_fill({ 0, 0, 0, 255 });
    engine::Node* card = root->create_child("Cartao");
    card->set_world({ 40, 50, 160, 60 }, 1);
    auto* t = card->add<engine::Text>();
    t->set_text("Quando a professora chegou à escola, os alunos já estavam esperando na porta da sala de aula.");
    t->set_font_size(30);
    t->set_min_font_size(14);
    t->set_color({ 255, 255, 255, 255 });
    r->draw({ root.get() });
    engine::Rect got = ink(*r, 300, 200);
    ASSERT_GT(got.w, 0);
    EXPECT_GE(got.x, 40);
    EXPECT_GE(got.y, 50);
    // The card's right edge is 40 + 160 = 200 and its bottom 50 + 60 = 110.
    EXPECT_LE(got.x + got.w, 200);
    EXPECT_LE(got.y + got.h, 110);

    // On a canvas shown at a third of its size the text keeps the floor's size.
    auto canvas = std::make_unique<engine::Node>("Canvas");
    canvas->set_world({ 0, 0, 300, 200 }, 0.3f);
    canvas->add<engine::ScreenScaler>()->set_min_text_px(20);
    canvas->add<engine::Shape>()->set_fill({ 0, 0, 0, 255 });
    engine::Node* label = canvas->create_child("Rotulo");
    label->set_world({ 0, 0, 300, 200 }, 0.3f);
    auto* l = label->add<engine::Text>();
    l->set_text("H");
    // At scale 0.3 this would be 9 pixels, a capital about 6.6 tall. The floor of 20 makes it
    // about 14.6, which the bound of 13 tells apart.
    l->set_font_size(30);
    l->set_color({ 255, 255, 255, 255 });
    r->draw({ canvas.get() });
    EXPECT_GE(ink(*r, 300, 200).h, 13);   // a capital is about 0.73 of the pixel size
}

}   // namespace
