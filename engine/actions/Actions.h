#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <span>

// Each function makes a new action. Durations are seconds; "by" is relative to the node's state when the action starts.
namespace engine::actions {

Action* wait(float duration);

Action* moveTo(float duration, Point position);
Action* moveBy(float duration, Point offset);
Action* jumpTo(float duration, Point position, float height, int jumps);
Action* jumpBy(float duration, Point offset, float height, int jumps);
Action* scaleTo(float duration, Point scale);
Action* scaleBy(float duration, Point factors);
Action* rotateBy(float duration, float degrees);
Action* fadeTo(float duration, std::uint8_t opacity);

// Takes no time, and calls the function once with the node that runs it.
Action* call(std::function<void(Node&)> function);

// One after another; each hands the time that it leaves over to the next.
Action* sequence(std::span<Action* const> steps);
Action* repeat(Action* action, unsigned times);
Action* forever(Action* action);

// All at once, for as long as the longest takes.
Action* together(std::span<Action* const> parts);

// Runs the action with its progress bent by the curve (see Easing.h). It still ends exactly at its end.
Action* eased(Action* action, std::function<float(float)> curve);

} // namespace engine::actions
