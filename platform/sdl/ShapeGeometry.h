// The pure geometry of drawn shapes: rounded-rectangle and ellipse
// outlines, corners snapped to whole pixels, and the turn of a rotated
// node. No SDL here, so it is tested on its own; SdlRenderer turns these
// points into triangles.
#pragma once

#include "engine/Types.h"

#include <vector>

namespace platform {

// A turn of `degrees` about `pivot`; below a thousandth of a degree it is
// none, and points stay exactly where they are.
struct Rotation {
    float cx { 0 }, cy { 0 }, c { 1 }, s { 0 };
    bool none { true };
    Rotation() = default;
    Rotation(engine::Vec2 pivot, float degrees);
    engine::Vec2 apply(float x, float y) const;
};

// Segments of one rounded corner of `radius_px` pixels; 0 below half a pixel.
int corner_segments(float radius_px);
// Segments of a quarter of the ellipse filling a w x h box.
int ellipse_segments(float w, float h);

// Outline of a rounded rectangle (or the ellipse in it), `d` pixels outside
// the rect (inside when negative), going clockwise on the screen from the
// top-left corner. The point count depends only on `segs`: 4 * (segs + 1),
// so two outlines of one shape pair up point by point into a band.
void outline_points(std::vector<engine::Vec2>& out, const engine::Rect& r, float radius, bool circle, int segs, float d);

// A rounded rectangle on whole pixels, as the upright fill and outline draw
// it: straight runs as rectangles, only the corners as triangles.
struct SnappedRounded {
    float x0, y0, x1, y1;   // the rect's edges, rounded
    float rr;               // the radius, at most half the shorter side, rounded

    SnappedRounded(const engine::Rect& rect, float radius);
    // The centre of corner `c`: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    engine::Vec2 centre(int c) const;
    // Point k of 0..segs along corner c, `rad` from its centre.
    engine::Vec2 arc(int c, int k, int segs, float rad) const;
};

}   // namespace platform
