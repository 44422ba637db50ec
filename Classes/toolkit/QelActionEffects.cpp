/*
 * Builds the action for an effect and starts it on the node's timeline. QelEntryAction calls
 * prepare, which reads the node's position and the window's size at that moment, so the node must
 * already stand at its proper place. Entrances displace the node while the action is being built;
 * exits, scalings and the shake leave it alone until the action runs.
 */
#include "Classes/toolkit/QelActionEffects.h"

#include "Classes/toolkit/Canvas.h"
#include "Classes/toolkit/QelEasings.h"

#include <array>

namespace {

using engine::Action;
using engine::Point;
using namespace engine::actions;

// In design points, from where the node stands.
constexpr std::array<Point, 16> shakeOffsets{{
    {3, 3},
    {0, -4},
    {-5, 0},
    {3, 1},
    {3, 3},
    {0, -5},
    {-5, 0},
    {3, 3},
    {0, -4},
    {-5, 0},
    {3, 3},
    {3, 3},
    {0, -4},
    {-5, 0},
    {3, 3},
    {0, 0},
}};

// Puts the node away, and returns the move that brings it back.
Action* comeFrom(engine::Node& node, Point offset, float duration) {
    // Home must be read before the node is displaced. On a window 768 wide, EnterFromLeft puts a
    // node at x 100 to -668 and moves it back to 100.
    const Point home = node.position();
    node.setPosition(home + offset);
    return moveTo(duration, home);
}

// Each offset counts from home and not from the previous step, so errors don't add up and the
// closing {0, 0} restores the place. Sixteen moves of 0.03 seconds take 0.48 seconds.
Action* shakeAround(Point home) {
    std::vector<Action*> moves;
    moves.reserve(shakeOffsets.size());
    for (const Point offset : shakeOffsets)
        moves.push_back(moveTo(0.03f, home + stretched(offset)));
    return sequence(moves);
}

// The factors multiply the layout scale, not the node's own. A node given another scale beforehand
// loses it.
Action* scaleToLayout(float duration, double xFactor, double yFactor) {
    return scaleTo(duration,
                   {static_cast<float>(xFactor * layoutScale()), static_cast<float>(yFactor * layoutScale())});
}

// Null for an effect that does not exist.
Action* prepare(engine::Node& node, float duration, ActionEffects effect) {
    const auto [width, height] = engine::windowSize();
    const auto enter = [&](Point offset) { return QelEaseBackOut::applyAction(comeFrom(node, offset, duration)); };
    // The goal is fixed here, before any delay. If the node is moved while it waits, it still
    // heads for the goal worked out from its old position.
    const auto leave = [&](Point offset) {
        return QelEaseBackIn::applyAction(moveTo(duration, node.position() + offset));
    };
    const auto scale = [&](double x, double y) { return scaleToLayout(duration, x, y); };

    switch (effect) {
    case EnterFromTop:
        return enter({0, height});
    case EnterFromBottom:
        return enter({0, -height});
    case EnterFromLeft:
        return enter({-width, 0});
    case EnterFromRight:
        return QelEaseBounceOut::applyEaseBounceOut(comeFrom(node, {width, 0}, duration));
    case ExitToTop:
        return leave({0, height});
    case ExitToBottom:
        return leave({0, -height});
    case ExitToLeft:
        return leave({-width, 0});
    case ExitToRight:
        return leave({width, 0});
    case Pulse:
        return sequence(std::array{scale(0.8, 0.8), scale(1, 1)});
    case Shake:
        return shakeAround(node.position());
    case Wobble:
        return sequence(std::array{scale(0.9, 1), scale(1, 0.9), scale(1, 1)});
    }
    // Reached by a number outside the enumeration, which an int cast to ActionEffects can hold.
    // QelEntryAction then runs nothing.
    return nullptr;
}

} // namespace

void QelActionEffects::QelEntryAction(engine::Node* node, float duration, float delay, ActionEffects effect) {
    if (Action* action = prepare(*node, duration, effect))
        node->timeline().run(effect == Wobble ? action : sequence(std::array{wait(delay), action}));
}
