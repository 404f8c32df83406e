#include "platform/sdl/ShapeGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using engine::Rect;
using engine::Vec2;

namespace {

// Signed distance from p to the rounded rectangle r with corner radius rr
// (negative inside).
float rounded_distance(Vec2 p, const Rect& r, float rr)
{
    float hx = r.w / 2 - rr, hy = r.h / 2 - rr;
    float qx = std::fabs(p.x - (r.x + r.w / 2)) - hx, qy = std::fabs(p.y - (r.y + r.h / 2)) - hy;
    float out = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return out + std::min(std::max(qx, qy), 0.0f) - rr;
}

// Shoelace area; positive when the ring turns clockwise on a y-down screen.
float ring_area(const std::vector<Vec2>& ring)
{
    double a = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        Vec2 p = ring[i], q = ring[(i + 1) % ring.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a / 2);
}

}   // namespace

TEST(ShapeGeometry, RoundedOutlinesLieOnTheShapeGrownByTheirOffset)
{
    struct Case {
        Rect r;
        float radius;
        float d;
        float rr;   // the corner radius the outline must follow
    };
    const Case cases[] = {
        { { 10, 20, 200, 80 }, 16, 0, 16 },
        { { 10, 20, 200, 80 }, 16, 0.5f, 16.5f },   // the fade's outer edge
        { { 10, 20, 200, 80 }, 16, -6, 10 },        // an outline's inner edge
        { { 0, 0, 40, 20 }, 50, 0, 10 },            // a radius beyond the shape: a stadium
        { { 0, 0, 40, 20 }, 0, 0.5f, 0.5f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.w << "x" << c.r.h << " radius " << c.radius << " d " << c.d);
        const int segs = 6;
        std::vector<Vec2> ring;
        platform::outline_points(ring, c.r, c.radius, false, segs, c.d);
        ASSERT_EQ(ring.size(), 4u * (segs + 1));
        Rect grown { c.r.x - c.d, c.r.y - c.d, c.r.w + 2 * c.d, c.r.h + 2 * c.d };
        for (Vec2 p : ring)
            EXPECT_NEAR(rounded_distance(p, grown, c.rr), 0, 1e-3) << p.x << "," << p.y;
        // Clockwise, and enclosing the rounded area (a polygon in the arcs is a little smaller).
        float exact = grown.w * grown.h - (4 - static_cast<float>(M_PI)) * c.rr * c.rr;
        EXPECT_GT(ring_area(ring), 0);
        EXPECT_NEAR(ring_area(ring), exact, exact * 0.01f);
    }
}

TEST(ShapeGeometry, EllipseOutlinesKeepTheirPointCountAtEveryOffset)
{
    Rect r { 100, 50, 60, 30 };
    const int segs = platform::ellipse_segments(r.w, r.h);
    std::vector<Vec2> outer, inner;
    platform::outline_points(outer, r, 0, true, segs, 0.5f);
    platform::outline_points(inner, r, 0, true, segs, -4);
    // The fade band pairs the two rings point by point.
    ASSERT_EQ(outer.size(), inner.size());
    ASSERT_EQ(outer.size(), 4u * (segs + 1));
    for (Vec2 p : inner) {
        float ex = (p.x - 130) / 26, ey = (p.y - 65) / 11;
        EXPECT_NEAR(ex * ex + ey * ey, 1, 1e-4);
    }
    EXPECT_GT(ring_area(outer), ring_area(inner));
}

TEST(ShapeGeometry, SnappedCornersMeetTheStraightRunsOnWholePixels)
{
    platform::SnappedRounded g({ 10.4f, 19.6f, 99.7f, 30.2f }, 40);
    EXPECT_EQ(g.x0, 10);
    EXPECT_EQ(g.y0, 20);
    EXPECT_EQ(g.x1, 110);
    EXPECT_EQ(g.y1, 50);
    EXPECT_EQ(g.rr, 15) << "at most half the shorter side";
    const int segs = 5;
    // Each corner starts on one straight side and ends on the next, clockwise.
    const Vec2 ends[4][2] = {
        { { 10, 35 }, { 25, 20 } },
        { { 95, 20 }, { 110, 35 } },
        { { 110, 35 }, { 95, 50 } },
        { { 25, 50 }, { 10, 35 } },
    };
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        Vec2 a = g.arc(c, 0, segs, g.rr), b = g.arc(c, segs, segs, g.rr);
        EXPECT_NEAR(a.x, ends[c][0].x, 1e-4);
        EXPECT_NEAR(a.y, ends[c][0].y, 1e-4);
        EXPECT_NEAR(b.x, ends[c][1].x, 1e-4);
        EXPECT_NEAR(b.y, ends[c][1].y, 1e-4);
    }
}

TEST(ShapeGeometry, RotationTurnsClockwiseAboutItsPivotAndTinyTurnsAreNone)
{
    platform::Rotation quarter({ 10, 10 }, 90);
    Vec2 p = quarter.apply(20, 10);
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 20, 1e-4);   // right of the pivot goes below it (y down)
    platform::Rotation tiny({ 10, 10 }, 0.0005f);
    EXPECT_TRUE(tiny.none);
    EXPECT_EQ(tiny.apply(20.25f, 3.5f), (Vec2 { 20.25f, 3.5f }));
}
