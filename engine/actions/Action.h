#pragma once

#include "engine/core/Object.h"

namespace engine {

class Node;

// Sums of frame times and durations given as floats are both a little off; this much counts as on time.
inline constexpr double timeTolerance = 1e-6;

// Something that happens to a node over a span of time. This base class just lets the time pass.
// An action runs on one node at a time, and can be run again.
class Action : public Object {
public:
    explicit Action(double duration = 0) : duration_(duration > 0 ? duration : 0) {}

    // Seconds; infinite for an action that never ends.
    double duration() const { return duration_; }

    void start(Node& node) {
        node_ = &node;
        begin();
    }

    // Puts the node in the state of `time` seconds after the start. The last call of a run passes exactly
    // duration(); under an easing, others may lie outside the span.
    virtual void seek(double /*time*/) {}

    // After this, even a seek that is under way leaves the node alone.
    virtual void stop() { node_ = nullptr; }

protected:
    // Notes what the action needs of the node as it is at the start.
    virtual void begin() {}

    bool active() const { return node_ != nullptr; }
    Node& node() const { return *node_; }

    // Exactly 1 at the end.
    float progressAt(double time) const { return duration_ > 0 ? static_cast<float>(time / duration_) : 1; }

private:
    double duration_;
    Node* node_ = nullptr;
};

} // namespace engine
