/*
 * Runs one node's actions and timers. admit() drops emptied entries and marks the rest, which
 * advanceActions() and fireTimers() then walk. New entries go to the end unmarked, so a walk stops
 * at the first of them. Ending an entry in mid-frame only empties it, so the indexes of a walk
 * under way stay right.
 */
#include "engine/actions/Timeline.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {

void Timeline::run(Action* action) {
    action->start(node_);
    actions_.push_back({action});
}

void Timeline::stopActions() {
    for (Running& running : actions_)
        if (const Ref<Action> action = std::move(running.action))
            action->stop();
}

void Timeline::stop(const Action* action) {
    for (Running& running : actions_)
        if (action && running.action.get() == action)
            std::exchange(running.action, nullptr)->stop();
}

int Timeline::actionCount() const {
    return static_cast<int>(
        std::count_if(actions_.begin(), actions_.end(), [](const Running& running) { return bool(running.action); }));
}

// A removed timer has lost its call and doesn't match here, so scheduling it again adds a fresh
// entry.
void Timeline::addTimer(Call call, Timing timing) {
    for (Timer& timer : timers_) {
        if (timer.call == call) {
            timer.left.interval = timing.interval;
            return;
        }
    }
    timers_.push_back({call, timing});
}

void Timeline::removeTimer(Call call) {
    for (Timer& timer : timers_)
        if (timer.call == call)
            timer.call = nullptr;
}

void Timeline::unscheduleAll() {
    for (Timer& timer : timers_)
        timer.call = nullptr;
}

bool Timeline::admit() {
    if (actions_.empty() && timers_.empty())
        return false;
    std::erase_if(actions_, [](const Running& running) { return !running.action; });
    std::erase_if(timers_, [](const Timer& timer) { return !timer.call; });
    for (Running& running : actions_)
        running.admitted = true;
    for (Timer& timer : timers_)
        timer.admitted = true;
    return !paused_;
}

// Both loops go by index, and hold no reference across a call-back, which may add entries.
void Timeline::advanceActions(double step) {
    for (std::size_t i = 0; i < actions_.size() && actions_[i].admitted && ticking(); ++i) {
        // This Ref keeps the action alive if its own seek stops it.
        const Ref<Action> action = actions_[i].action;
        if (!action)
            continue;
        const double elapsed = actions_[i].elapsed += step;
        // Ten steps of 0.1 add up to slightly less than 1; the tolerance ends a one-second action
        // there, and seek() still gets exactly 1.
        const bool over = elapsed >= action->duration() - timeTolerance;
        action->seek(over ? action->duration() : elapsed);
        if (over)
            actions_[i].action = nullptr;
    }
}

void Timeline::fireTimers(double step) {
    for (std::size_t i = 0; i < timers_.size() && timers_[i].admitted && ticking(); ++i) {
        Timer& timer = timers_[i];
        timer.sinceLastCall += step;
        timer.left.delay -= step;
        const Call call = timer.call;
        if (!call || timer.left.delay > timeTolerance)
            continue;
        // Lateness shortens the next wait: an interval of 0.1 that fires 0.02 late leaves 0.08.
        // Lateness beyond a whole interval is dropped, not made up with extra calls.
        timer.left.delay = std::max(timer.left.delay + timer.left.interval, 0.0);
        // Emptied before the call is made, so that the call-back can schedule the same member
        // anew.
        if (--timer.left.calls == 0)
            timer.call = nullptr;
        (node_.*call)(static_cast<float>(std::exchange(timer.sinceLastCall, 0)));
    }
}

double Timeline::quietFor() const {
    double quiet = std::numeric_limits<double>::infinity();
    if (!ticking())
        return quiet;
    if (actionCount() > 0)
        return 0;
    for (const Timer& timer : timers_) {
        // Once due, a call without an interval is made in every frame until its last.
        const bool everyFrame = timer.left.interval == 0 && timer.left.calls > 1 && timer.left.delay <= 0;
        if (timer.call && !everyFrame)
            quiet = std::min(quiet, std::max(timer.left.delay, 0.0));
    }
    return quiet;
}

// Counts the time as fireTimers() does, but fires nothing. Actions are not moved on, in keeping
// with quietFor(), which gives 0 while one runs.
void Timeline::passQuietly(double seconds) {
    if (!ticking())
        return;
    for (Timer& timer : timers_) {
        timer.left.delay -= seconds;
        timer.sinceLastCall += seconds;
    }
}

bool Timeline::ticking() const {
    return !paused_ && node_.running();
}

} // namespace engine
