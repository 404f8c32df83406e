// Tweens: scale, anchored position, rotation and opacity over a time with an
// easing curve. A tween dies with its node.
#pragma once

#include "engine/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// t in 0..1 to eased progress (0 at 0, 1 at 1; elastic and back overshoot).
float ease(Ease e, float t);
// "linear", "easeOutBack", "InOutQuad", ... (case-insensitive, "ease" prefix optional).
bool parse_ease(const std::string& name, Ease* out);

enum class TweenProp {
    Scale,
    Position,
    Rotation,
    Opacity,
};

class Tweens {
public:
    using Id = uint64_t;
    // Animates from the node's current value to `to` over `seconds`.
    // Scale and Position use x and y; Rotation and Opacity use x.
    Id to(Node& n, TweenProp prop, Vec2 to, double seconds, Ease e, std::function<void()> done = {});
    void cancel(Id);
    void cancel_all(Node& n);
    size_t count() const { return m_items.size(); }
    bool active() const { return !m_items.empty(); }
    // Advances every tween; dead nodes' tweens are dropped.
    void update(double dt);

private:
    struct Item {
        Id id;
        NodeRef node;
        TweenProp prop;
        Vec2 from, to;
        double seconds, elapsed;
        Ease ease;
        std::function<void()> done;
    };
    std::vector<Item> m_items;
    Id m_next { 1 };
};

}   // namespace engine
