// Small value types shared by the whole engine.
#pragma once

#include <cstdint>

namespace engine {

struct Vec2 {
    float x { 0 };
    float y { 0 };
    friend Vec2 operator+(Vec2 a, Vec2 b) { return { a.x + b.x, a.y + b.y }; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return { a.x - b.x, a.y - b.y }; }
    friend Vec2 operator*(Vec2 a, float s) { return { a.x * s, a.y * s }; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

// Screen rectangle in window pixels, y growing downwards.
struct Rect {
    float x { 0 };
    float y { 0 };
    float w { 0 };
    float h { 0 };
    // Left and top edges are inside, right and bottom are not, so a point on the border of two
    // adjoining rectangles belongs to one of them. With x = 0 and w = 10, 0 is in and 10 is out.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    // Strict comparisons: spans 0 to 10 and 10 to 20 only touch and do not overlap.
    bool overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    Vec2 centre() const { return { x + w / 2, y + h / 2 }; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    uint8_t r { 255 };
    uint8_t g { 255 };
    uint8_t b { 255 };
    uint8_t a { 255 };
    friend bool operator==(Color, Color) = default;
};

}   // namespace engine
