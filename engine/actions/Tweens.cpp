/*
 * Makes the actions that change one property of a node over time. The public functions differ in
 * the property read at the start and in the lambda that turns start value and progress into a new
 * value. The lambdas capture their settings by value, as they outlive the call that made them.
 */
#include "engine/actions/Actions.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine::actions {
namespace {

// Reads one property of the node at the start, and then sets it by apply(node, start value, progress).
template <class Value, class Apply>
class Tween final : public Action {
public:
    using Read = Value (Node::*)() const;

    Tween(float duration, Read read, Apply apply) : Action(duration), read_(read), apply_(apply) {}

    // Each value is worked out from the start value, not from the last one, so frame steps add up
    // no error and a seek may go back.
    void seek(double time) override { apply_(node(), start_, progressAt(time)); }

private:
    void begin() override { start_ = (node().*read_)(); }

    Read read_;
    Apply apply_;
    Value start_{};
};

template <class Value, class Apply>
Action* tween(float duration, Value (Node::*read)() const, Apply apply) {
    return make<Tween<Value, Apply>>(duration, read, apply);
}

// The height above the straight path: a parabola for each jump, 0 at both ends and `height` in the
// middle. With 2 jumps, progress 0.25 gives phase 0.5 and the full height, and progress 1 gives
// phase 0, back on the path. With 0 jumps the lift stays 0, which the plain moves rely on.
Point jumpLift(float height, int jumps, float progress) {
    const float jumped = progress * static_cast<float>(jumps);
    const float phase = jumped - std::floor(jumped);
    return {0, height * 4 * phase * (1 - phase)};
}

} // namespace

Action* wait(float duration) {
    return make<Action>(duration);
}

Action* moveTo(float duration, Point position) {
    return jumpTo(duration, position, 0, 0);
}

Action* moveBy(float duration, Point offset) {
    return jumpBy(duration, offset, 0, 0);
}

Action* jumpTo(float duration, Point position, float height, int jumps) {
    return tween(duration, &Node::position, [=](Node& node, Point start, float progress) {
        node.setPosition(lerp(start, position, progress) + jumpLift(height, jumps, progress));
    });
}

Action* jumpBy(float duration, Point offset, float height, int jumps) {
    return tween(duration, &Node::position, [=](Node& node, Point start, float progress) {
        node.setPosition(start + offset * progress + jumpLift(height, jumps, progress));
    });
}

Action* scaleTo(float duration, Point scale) {
    return tween(duration, &Node::scale,
                 [=](Node& node, Point start, float progress) { node.setScale(lerp(start, scale, progress)); });
}

Action* scaleBy(float duration, Point factors) {
    return tween(duration, &Node::scale, [=](Node& node, Point start, float progress) {
        // The target is the start scale times the factors: from 2 with a factor of 3 it is 6, and
        // halfway there is 4.
        node.setScale(lerp(start, {start.x * factors.x, start.y * factors.y}, progress));
    });
}

// Rules compare rotations exactly, so a finished turn lands on start + angle, never on a sum of steps.
Action* rotateBy(float duration, float degrees) {
    return tween(duration, &Node::rotation,
                 [=](Node& node, float start, float progress) { node.setRotation(start + degrees * progress); });
}

Action* fadeTo(float duration, std::uint8_t opacity) {
    return tween(duration, &Node::opacity, [=](Node& node, float start, float progress) {
        // Blended on the scale of 0 to 255, then divided for channelOf(): from 255 to 0, halfway
        // is 127.5 / 255 = 0.5.
        node.setOpacity(channelOf(std::lerp(start, static_cast<float>(opacity), progress) / 255));
    });
}

} // namespace engine::actions
