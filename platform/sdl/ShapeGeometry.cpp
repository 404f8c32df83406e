/*
 * Samples points around corners, ellipses and turned nodes by angle. Corners are numbered
 * clockwise from the top left, and the start-angle table, outline_points and SnappedRounded all
 * rely on that order. Because y grows downwards, rising angles run clockwise on the screen.
 */
#include "platform/sdl/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float k_pi = static_cast<float>(M_PI);
// Where each corner's quarter turn starts, in degrees (y grows downwards).
constexpr float k_corner_start[4] = { 180, 270, 0, 90 };

}   // namespace

Rotation::Rotation(engine::Vec2 pivot, float degrees)
{
    if (std::fabs(degrees) < 0.001f)
        return;
    none = false;
    cx = pivot.x;
    cy = pivot.y;
    float r = degrees * k_pi / 180.0f;
    c = std::cos(r);
    s = std::sin(r);
}

engine::Vec2 Rotation::apply(float x, float y) const
{
    if (none)
        return { x, y };
    float dx = x - cx, dy = y - cy;
    return { cx + dx * c - dy * s, cy + dx * s + dy * c };
}

// Radius 10 gives 7 segments; the cap of 24 is reached at radius 44.
int corner_segments(float radius_px) { return radius_px < 0.5f ? 0 : std::clamp(static_cast<int>(radius_px / 2) + 2, 2, 24); }

int ellipse_segments(float w, float h) { return std::clamp(static_cast<int>(std::max(w, h) / 4) + 4, 6, 64); }

void outline_points(std::vector<engine::Vec2>& out, const engine::Rect& r, float radius, bool circle, int segs, float d)
{
    out.clear();
    if (circle) {
        float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
        float rx = std::max(0.0f, r.w / 2 + d), ry = std::max(0.0f, r.h / 2 + d);
        // Same count as the corner branch, four corners of segs + 1 points, so callers need not
        // tell the shapes apart.
        int n = 4 * (segs + 1);
        for (int i = 0; i < n; ++i) {
            float a = 2 * k_pi * i / n;
            out.push_back({ cx + rx * std::cos(a), cy + ry * std::sin(a) });
        }
        return;
    }
    float x0 = r.x - d, y0 = r.y - d, x1 = r.x + r.w + d, y1 = r.y + r.h + d;
    // The radius grows with d, which keeps the arcs of both outlines on one centre until a clamp
    // applies. A 20 x 10 rect with radius 8 and d = -2 is 6 high, so 6 is cut to 3.
    float rr = std::max(0.0f, radius + d);
    rr = std::min({ rr, (x1 - x0) / 2, (y1 - y0) / 2 });
    rr = std::max(rr, 0.0f);
    const float cxs[4] = { x0 + rr, x1 - rr, x1 - rr, x0 + rr };
    const float cys[4] = { y0 + rr, y0 + rr, y1 - rr, y1 - rr };
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= segs; ++k) {
            // With no segments the single point sits at the middle of the quarter turn; at radius
            // 0 it is the corner itself.
            float a = (k_corner_start[c] + 90.0f * (segs ? static_cast<float>(k) / segs : 0.5f)) * k_pi / 180.0f;
            out.push_back({ cxs[c] + rr * std::cos(a), cys[c] + rr * std::sin(a) });
        }
}

// The radius is taken from the edges after rounding, so rr must stay declared after them.
SnappedRounded::SnappedRounded(const engine::Rect& rect, float radius)
    : x0(std::round(rect.x))
    , y0(std::round(rect.y))
    , x1(std::round(rect.x + rect.w))
    , y1(std::round(rect.y + rect.h))
    , rr(std::round(std::min({ radius, (x1 - x0) / 2, (y1 - y0) / 2 })))
{
}

engine::Vec2 SnappedRounded::centre(int c) const
{
    return { c == 0 || c == 3 ? x0 + rr : x1 - rr, c < 2 ? y0 + rr : y1 - rr };
}

engine::Vec2 SnappedRounded::arc(int c, int k, int segs, float rad) const
{
    float a = (k_corner_start[c] + 90.0f * k / std::max(1, segs)) * k_pi / 180.0f;
    engine::Vec2 m = centre(c);
    return { m.x + rad * std::cos(a), m.y + rad * std::sin(a) };
}

}   // namespace platform
