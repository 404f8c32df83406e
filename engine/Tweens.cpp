/*
 * Evaluates easing curves, looks curves up by name, and moves node properties along them over
 * time. Starting a tween records the property's present value as its origin; each update adds the
 * elapsed time, turns it into eased progress and writes the blended value back to the node. Scalar
 * properties travel in the x of a Vec2, so one blend serves them all. Finished callbacks are
 * collected during the sweep and run only once the list of live tweens is back in place.
 */
#include "engine/Tweens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Four parabolas of equal steepness, each shifted to its own centre and raised so that neighbours
// meet at 1. As d1 squared equals n1, the first reaches 1 exactly at t = 1 / d1. For t = 0.5 the
// second applies: t becomes about -0.0455, and the result is 0.0156 + 0.75 = 0.7656.
float out_bounce(float t)
{
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1)
        return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

struct EaseName {
    const char* name;
    Ease ease;
};

// Keys must be lower case, without separators or the "ease" prefix, because parse_ease reduces its
// input to that form before comparing.
constexpr EaseName kNames[] = {
    { "linear", Ease::Linear },
    { "insine", Ease::InSine },
    { "outsine", Ease::OutSine },
    { "inoutsine", Ease::InOutSine },
    { "inquad", Ease::InQuad },
    { "outquad", Ease::OutQuad },
    { "inoutquad", Ease::InOutQuad },
    { "incubic", Ease::InCubic },
    { "outcubic", Ease::OutCubic },
    { "inoutcubic", Ease::InOutCubic },
    { "inquart", Ease::InQuart },
    { "outquart", Ease::OutQuart },
    { "inoutquart", Ease::InOutQuart },
    { "inquint", Ease::InQuint },
    { "outquint", Ease::OutQuint },
    { "inoutquint", Ease::InOutQuint },
    { "inexpo", Ease::InExpo },
    { "outexpo", Ease::OutExpo },
    { "inoutexpo", Ease::InOutExpo },
    { "incirc", Ease::InCirc },
    { "outcirc", Ease::OutCirc },
    { "inoutcirc", Ease::InOutCirc },
    { "inelastic", Ease::InElastic },
    { "outelastic", Ease::OutElastic },
    { "inoutelastic", Ease::InOutElastic },
    { "inback", Ease::InBack },
    { "outback", Ease::OutBack },
    { "inoutback", Ease::InOutBack },
    { "inbounce", Ease::InBounce },
    { "outbounce", Ease::OutBounce },
    { "inoutbounce", Ease::InOutBounce },
};

}   // namespace

float ease(Ease e, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends are exact whatever the curve's rounding does in between.
    if (t == 0 || t == 1)
        return t;
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    // The InOut curves join two halves at t = 0.5, where both give 0.5. Here t = 0.75 takes the
    // second half: 1 - 0.5 * 0.5 / 2 = 0.875.
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
        return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint:
        return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint:
        return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    // Doubles with every 0.1 of t: 0.5 gives 2^-5 = 0.03125. At t = 0 the formula would give
    // 1/1024, not 0, which is why the ends return early.
    case Ease::InExpo:
        return std::exp2(10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    // A sine with a period of 0.3 in t, inside an envelope that doubles every 0.1, so the swings
    // grow towards the end.
    case Ease::InElastic:
        return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
        return std::exp2(-10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
        float c5 = 2 * kPi / 4.5f;
        return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                        : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c5) / 2 + 1;
    }
    // Below zero while t < kBack / (kBack + 1), about 0.63, so the value first moves away from its
    // target.
    case Ease::InBack:
        return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        float u = t - 1;
        return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
        float c2 = kBack * 1.525f;
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    // Bounce-in is the bounce-out curve turned around: t = 0.5 gives 1 - 0.7656 = 0.2344.
    case Ease::InBounce:
        return 1 - out_bounce(1 - t);
    case Ease::OutBounce:
        return out_bounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - out_bounce(1 - 2 * t)) / 2 : (1 + out_bounce(2 * t - 1)) / 2;
    }
    return t;
}

// "Ease-Out_Back" becomes "easeoutback", then "outback", and matches. On failure `out` keeps its
// value; a null `out` just tests the name.
bool parse_ease(const std::string& name, Ease* out)
{
    std::string key;
    // The cast matters because tolower is undefined for negative char values.
    for (char c : name)
        if (c != '_' && c != '-' && c != ' ')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A bare "ease" is left whole and matches no entry, so it is refused.
    if (key.starts_with("ease") && key != "ease")
        key.erase(0, 4);
    for (auto& n : kNames)
        if (key == n.name) {
            if (out)
                *out = n.ease;
            return true;
        }
    return false;
}

namespace {

Vec2 current_value(const Node& n, TweenProp p)
{
    switch (p) {
    case TweenProp::Scale:
        return n.rect().scale;
    case TweenProp::Position:
        return n.rect().anchored_position;
    case TweenProp::Rotation:
        return { n.rect().rotation, 0 };
    case TweenProp::Opacity:
        return { n.opacity(), 0 };
    }
    return {};
}

// The inverse of current_value: both must map a property to the same components, or a tween would
// start from the wrong value.
void apply(Node& n, TweenProp p, Vec2 v)
{
    switch (p) {
    case TweenProp::Scale:
        n.rect().scale = v;
        break;
    case TweenProp::Position:
        n.rect().anchored_position = v;
        break;
    case TweenProp::Rotation:
        n.rect().rotation = v.x;
        break;
    case TweenProp::Opacity:
        n.set_opacity(v.x);
        break;
    }
}

}   // namespace

// The start value is read now, not at the first update. Tweens already running on the same
// property stay; the later one writes last in each sweep.
Tweens::Id Tweens::to(Node& n, TweenProp prop, Vec2 to, double seconds, Ease e, std::function<void()> done)
{
    Id id = m_next++;
    m_items.push_back(Item { id, NodeRef(&n), prop, current_value(n, prop), to, std::max(0.0, seconds), 0.0, e, std::move(done) });
    return id;
}

// The item goes together with its callback, which is not called; the property stays where the last
// update left it.
void Tweens::cancel(Id id)
{
    std::erase_if(m_items, [&](const Item& i) { return i.id == id; });
}

void Tweens::cancel_all(Node& n)
{
    std::erase_if(m_items, [&](const Item& i) { return i.node.get() == &n; });
}

void Tweens::update(double dt)
{
    if (m_items.empty())
        return;
    // A negative step counts as zero, so time does not run backwards but the sweep still takes
    // place.
    if (dt < 0)
        dt = 0;
    // Callbacks run after the sweep: they may start or cancel tweens.
    std::vector<std::function<void()>> finished;
    std::vector<Item> keep;
    keep.reserve(m_items.size());
    auto items = std::move(m_items);
    m_items.clear();
    for (auto& it : items) {
        Node* n = it.node.get();
        // The node is gone: the tween is dropped and its callback does not run.
        if (!n)
            continue;
        it.elapsed += dt;
        // Testing the end first also avoids dividing by zero: a tween of 0 seconds ends on its
        // first update.
        bool end = it.elapsed >= it.seconds;
        float t = end ? 1.0f : static_cast<float>(it.elapsed / it.seconds);
        // From 10 to 20 over 2 seconds, linear, after 0.5 seconds: t = 0.25, k = 0.25, value 12.5.
        float k = ease(it.ease, t);
        // The last step lands on the target exactly.
        Vec2 v = end ? it.to : it.from + (it.to - it.from) * k;
        apply(*n, it.prop, v);
        if (end) {
            if (it.done)
                finished.push_back(std::move(it.done));
        } else {
            keep.push_back(std::move(it));
        }
    }
    // Must come before the callbacks: a tween they start would otherwise be overwritten by this
    // assignment.
    m_items = std::move(keep);
    for (auto& f : finished)
        f();
}

}   // namespace engine
