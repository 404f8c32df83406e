/*
 * Checks the easing curves as plain functions, then the tweens that use them to move a node's
 * position, scale, rotation and opacity. The curve tests look at the ends, symmetry, known values
 * and name parsing. The tween tests start tweens on nodes, pass time by calling update() by hand,
 * and check the node's values, the number of live tweens and how often the done callbacks ran.
 */
#include "engine/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Walks the enumeration by number, so it relies on Linear being first, InOutBounce last and the
// values between them having no gaps. A curve placed outside that range would not be tested.
std::vector<Ease> all_curves()
{
    std::vector<Ease> out;
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i)
        out.push_back(static_cast<Ease>(i));
    return out;
}

// Names the curves that mirror themselves around the middle; a new in-out curve has to be added
// here for its symmetry to be checked.
bool is_in_out(Ease e)
{
    switch (e) {
    case Ease::InOutSine:
    case Ease::InOutQuad:
    case Ease::InOutCubic:
    case Ease::InOutQuart:
    case Ease::InOutQuint:
    case Ease::InOutExpo:
    case Ease::InOutCirc:
    case Ease::InOutElastic:
    case Ease::InOutBack:
    case Ease::InOutBounce:
        return true;
    default:
        return false;
    }
}

}   // namespace

TEST(Ease, EveryCurveRunsFromZeroToOneWithoutJumpsAtTheEnds)
{
    for (Ease e : all_curves()) {
        int id = static_cast<int>(e);
        EXPECT_EQ(ease(e, 0), 0) << id;
        EXPECT_EQ(ease(e, 1), 1) << id;
        // Continuous into the ends: the exact ends are not papering over a wrong formula.
        EXPECT_NEAR(ease(e, 1e-5f), 0, 0.01) << id;
        // The tolerance leaves room for steep curves: a circular one changes by about 0.0045
        // within 1e-5 of its steep end.
        EXPECT_NEAR(ease(e, 1 - 1e-5f), 1, 0.01) << id;
        // Outside 0..1 the curve holds its ends.
        EXPECT_EQ(ease(e, -0.5f), 0) << id;
        EXPECT_EQ(ease(e, 1.5f), 1) << id;
        if (is_in_out(e)) {
            // For InOutQuad, 0.18 at 0.3 and 0.82 at 0.7 add up to 1; a one-sided curve such as
            // InQuad gives 0.09 + 0.49.
            for (float t : { 0.1f, 0.3f, 0.45f })
                EXPECT_NEAR(ease(e, t) + ease(e, 1 - t), 1, 1e-4) << id << " at " << t;
        }
    }
}

// The values follow from the usual formulas: OutQuart is 1 - 0.5^4 = 0.9375 and OutExpo 1 - 2^-5 =
// 0.96875. In and out forms mirror each other, so InBounce at 0.5 is 1 - 0.765625, and InElastic
// at 0.9 is 1 - 1.25.
TEST(Ease, MidpointsMatchTheStandardEquations)
{
    struct Case {
        Ease e;
        float t, want;
    } cases[] = {
        { Ease::Linear, 0.5f, 0.5f },
        { Ease::InSine, 0.5f, 1 - std::cos(3.14159265f / 4) },
        { Ease::InQuad, 0.5f, 0.25f },
        { Ease::OutQuad, 0.5f, 0.75f },
        { Ease::InCubic, 0.5f, 0.125f },
        { Ease::OutQuart, 0.5f, 0.9375f },
        { Ease::InQuint, 0.5f, 0.03125f },
        { Ease::InOutCubic, 0.25f, 0.0625f },
        { Ease::OutExpo, 0.5f, 0.96875f },
        { Ease::InCirc, 0.5f, 0.1339746f },
        { Ease::InBack, 0.5f, -0.0876975f },   // dips below the start
        { Ease::OutBack, 0.5f, 1.0876975f },   // and overshoots the end
        { Ease::OutBounce, 0.5f, 0.765625f },
        { Ease::InBounce, 0.5f, 0.234375f },
        { Ease::OutElastic, 0.1f, 1.25f },
        { Ease::InElastic, 0.9f, -0.25f },
    };
    for (auto& c : cases)
        EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-4) << static_cast<int>(c.e) << " at " << c.t;
}

TEST(Ease, NamesParseWithOrWithoutPrefixInAnyCase)
{
    struct Case {
        const char* name;
        bool ok;
        Ease want;
    } cases[] = {
        { "linear", true, Ease::Linear },
        { "easeOutBack", true, Ease::OutBack },
        { "InOutQuad", true, Ease::InOutQuad },
        { "EASEINSINE", true, Ease::InSine },
        { "easeInOutBounce", true, Ease::InOutBounce },
        { "wobble", false, Ease::Linear },
        { "ease", false, Ease::Linear },
        { "", false, Ease::Linear },
    };
    for (auto& c : cases) {
        Ease got = Ease::Linear;
        EXPECT_EQ(parse_ease(c.name, &got), c.ok) << c.name;
        // For a name that does not parse just the return value is checked, not what is left in
        // got.
        if (c.ok) {
            EXPECT_EQ(got, c.want) << c.name;
        }
    }
}

TEST(Tweens, EachPropertyEndsExactlyOnItsTargetAndCallsDoneOnce)
{
    Node n;
    n.rect().anchored_position = { 10, 20 };
    Tweens tw;
    int done = 0;
    tw.to(n, TweenProp::Position, { 110, -80 }, 1.0, Ease::Linear, [&] { ++done; });
    tw.to(n, TweenProp::Scale, { 0.8f, 0.8f }, 0.7, Ease::OutBack, [&] { ++done; });
    // Rotation and opacity are single numbers and use x alone.
    tw.to(n, TweenProp::Rotation, { 90, 0 }, 0.3, Ease::InOutSine, [&] { ++done; });
    tw.to(n, TweenProp::Opacity, { 0, 0 }, 0.5, Ease::InQuad, [&] { ++done; });
    for (int i = 0; i < 5; ++i)
        tw.update(0.1);
    EXPECT_NEAR(n.rect().anchored_position.x, 60, 1e-3);   // half way, linearly
    EXPECT_NEAR(n.rect().anchored_position.y, -30, 1e-3);
    EXPECT_EQ(n.rect().rotation, 90);
    EXPECT_EQ(n.opacity(), 0);
    // After 0.5 seconds the 0.3 and 0.5 tweens have ended; scale and position still run.
    EXPECT_EQ(done, 2);
    // Steps of 0.1 do not add up to 1.0 exactly; the end still lands on the target.
    for (int i = 0; i < 6; ++i)
        tw.update(0.1);
    EXPECT_EQ(n.rect().anchored_position, (Vec2 { 110, -80 }));
    EXPECT_EQ(n.rect().scale, (Vec2 { 0.8f, 0.8f }));
    EXPECT_EQ(done, 4);
    EXPECT_FALSE(tw.active());
    tw.update(0.1);
    EXPECT_EQ(done, 4);
}

TEST(Tweens, ATweenDiesWithItsNodeAndCanBeCancelled)
{
    Tweens tw;
    int done = 0;
    auto n = std::make_unique<Node>("Gone");
    tw.to(*n, TweenProp::Opacity, { 0, 0 }, 1.0, Ease::Linear, [&] { ++done; });
    tw.update(0.5);
    n.reset();
    // 0.5 + 0.6 is past the tween's length, so it would have ended here; with its node gone it is
    // dropped without calling done.
    tw.update(0.6);
    EXPECT_EQ(tw.count(), 0u);
    EXPECT_EQ(done, 0);

    Node a, b;
    auto id = tw.to(a, TweenProp::Rotation, { 45, 0 }, 1.0, Ease::Linear, [&] { ++done; });
    tw.to(a, TweenProp::Scale, { 2, 2 }, 1.0, Ease::Linear);
    tw.to(b, TweenProp::Scale, { 2, 2 }, 1.0, Ease::Linear);
    tw.cancel(id);
    // The cancelled rotation is gone, leaving one scale tween on each node.
    EXPECT_EQ(tw.count(), 2u);
    tw.cancel_all(a);
    EXPECT_EQ(tw.count(), 1u);
    tw.update(2);
    EXPECT_EQ(a.rect().rotation, 0);
    EXPECT_EQ(a.rect().scale, (Vec2 { 1, 1 }));
    EXPECT_EQ(b.rect().scale, (Vec2 { 2, 2 }));
    EXPECT_EQ(done, 0);
}

// The callback adds a tween while update() is still going through the list, so the list has to
// bear growing at that point.
TEST(Tweens, DoneCanChainTheNextTweenAndAZeroLengthTweenJumps)
{
    Node n;
    Tweens tw;
    tw.to(n, TweenProp::Opacity, { 0, 0 }, 0, Ease::Linear, [&] {
        tw.to(n, TweenProp::Opacity, { 1, 0 }, 0.2, Ease::Linear);
    });
    tw.update(0.016);
    EXPECT_EQ(n.opacity(), 0);
    // The chained tween is counted but has not moved yet.
    EXPECT_EQ(tw.count(), 1u);
    tw.update(0.1);
    // Exactly half of 0.2 seconds: the 0.016 of the earlier update was not passed on, or this
    // would be 0.58.
    EXPECT_NEAR(n.opacity(), 0.5, 1e-4);
    tw.update(0.1);
    EXPECT_EQ(n.opacity(), 1);
    EXPECT_FALSE(tw.active());
}
