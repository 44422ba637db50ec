/*
 * Builds actions out of other actions. A group holds Refs to its parts, starts them on its own
 * node and hands each seek on to them: step by step, to all unfinished ones at once, or with the
 * time bent by a curve. Stopping a group stops its parts, and the loops check active(), so a part
 * may stop the whole group from within its seek.
 */
#include "engine/actions/Actions.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace engine::actions {
namespace {

constexpr double endless = std::numeric_limits<double>::infinity();

class Call final : public Action {
public:
    explicit Call(std::function<void(Node&)> function) : function_(std::move(function)) {}

    void seek(double /*time*/) override {
        // The flag is set before the call, so a seek made from within the function doesn't call it
        // again.
        if (!std::exchange(called_, true))
            function_(node());
    }

private:
    void begin() override { called_ = false; }

    std::function<void(Node&)> function_;
    bool called_ = false;
};

// An action made of others.
class Group : public Action {
public:
    Group(std::span<Action* const> parts, double duration) : Action(duration), parts_(parts.begin(), parts.end()) {}

    void stop() override {
        Action::stop();
        for (const Ref<Action>& part : parts_)
            part->stop();
    }

protected:
    const std::vector<Ref<Action>>& parts() const { return parts_; }

private:
    std::vector<Ref<Action>> parts_;
};

double sumOfDurations(std::span<Action* const> actions) {
    double sum = 0;
    for (const Action* action : actions)
        sum += action->duration();
    return sum;
}

double longestDuration(std::span<Action* const> actions) {
    double longest = 0;
    for (const Action* action : actions)
        longest = std::max(longest, action->duration());
    return longest;
}

// Steps in a row, for a number of rounds. A step that is over stays over, even if an easing turns time back.
class Chain final : public Group {
public:
    // Endless rounds bypass the product, as a sum of 0 times infinity is NaN, which Action's
    // constructor turns into a duration of 0.
    Chain(std::span<Action* const> steps, double rounds)
        : Group(steps, rounds == endless ? endless : sumOfDurations(steps) * rounds),
          stepCount_(static_cast<double>(steps.size()) * rounds),
          oneRoundPerSeek_(rounds == endless && sumOfDurations(steps) <= timeTolerance) {}

    // Finishes the steps that the time has passed, then seeks the one under way. With steps of 0.5
    // and 0.3 seconds, seek(0.6) takes the first to 0.5, then starts the second and takes it to
    // 0.1. Without steps, the loop ends before the modulo by size.
    void seek(double time) override {
        const bool ending = time == duration();
        while (active() && static_cast<double>(index_) < stepCount_) {
            Action& step = *parts()[index_ % parts().size()];
            // A step starts only when it is reached, so it reads the node as the one before left
            // it.
            if (!std::exchange(stepStarted_, true))
                step.start(node());
            // The first step also gets times below 0, which an easing can give; later ones are
            // held at 0.
            const double stepTime = index_ == 0 ? time : std::max(time - stepStart_, 0.0);
            const bool last = static_cast<double>(index_ + 1) == stepCount_;
            // The last step may be taken beyond its end, and is finished only when the chain is.
            if (!ending && (last || stepTime < step.duration() - timeTolerance)) {
                step.seek(stepTime);
                return;
            }
            step.seek(step.duration());
            stepStart_ += step.duration();
            stepStarted_ = false;
            if (++index_ % parts().size() == 0 && oneRoundPerSeek_)
                return;
        }
    }

private:
    void begin() override {
        index_ = 0;
        stepStart_ = 0;
        stepStarted_ = false;
    }

    double stepCount_;
    bool oneRoundPerSeek_; // endless rounds that take no time would never catch up with the clock
    std::size_t index_ = 0;
    double stepStart_ = 0;
    bool stepStarted_ = false;
};

class Together final : public Group {
public:
    explicit Together(std::span<Action* const> parts) : Group(parts, longestDuration(parts)), over_(parts.size()) {}

    void seek(double time) override {
        for (std::size_t i = 0; i < parts().size() && active(); ++i) {
            // With parts of 0.2 and 0.5 seconds, seek(0.3) takes the first to exactly 0.2, and
            // later seeks skip it.
            if (over_[i])
                continue;
            Action& part = *parts()[i];
            // The longest parts follow an easing beyond the end; the others end where they end.
            over_[i] = part.duration() < duration() && time >= part.duration() - timeTolerance;
            part.seek(over_[i] ? part.duration() : time);
        }
    }

private:
    void begin() override {
        over_.assign(over_.size(), false);
        for (const Ref<Action>& part : parts())
            part->start(node());
    }

    std::vector<bool> over_;
};

class Eased final : public Group {
public:
    Eased(Action* action, std::function<float(float)> curve)
        : Group({&action, 1}, action->duration()), curve_(std::move(curve)) {}

    void seek(double time) override {
        // The end is passed on unbent, whatever the curve gives for 1, and so is the time of an
        // endless action, which has no progress. With 2 seconds and a squaring curve, seek(1)
        // becomes 0.25 * 2 = 0.5.
        const bool bent = time != duration() && duration() != endless;
        parts().front()->seek(bent ? curve_(std::clamp(progressAt(time), 0.f, 1.f)) * duration() : time);
    }

private:
    void begin() override { parts().front()->start(node()); }

    std::function<float(float)> curve_;
};

} // namespace

Action* call(std::function<void(Node&)> function) {
    return make<Call>(std::move(function));
}

Action* sequence(std::span<Action* const> steps) {
    return make<Chain>(steps, 1);
}

Action* repeat(Action* action, unsigned times) {
    return make<Chain>(std::span(&action, 1), times);
}

Action* forever(Action* action) {
    return make<Chain>(std::span(&action, 1), endless);
}

Action* together(std::span<Action* const> parts) {
    return make<Together>(parts);
}

Action* eased(Action* action, std::function<float(float)> curve) {
    return make<Eased>(action, std::move(curve));
}

} // namespace engine::actions
