#pragma once

#include <chrono>

namespace engine {

// Where a host's loop takes its time from, and how it waits: the steady clock and the window's event queue, or a
// test's clock, which moves only as the loop waits on it.
class LoopTime {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~LoopTime() = default;

    virtual Clock::time_point now() = 0;
    virtual void sleepUntil(Clock::time_point then) = 0;
    // Waits at most `longest` for an event; tells whether one has come. A signal need not end the wait.
    virtual bool awaitEvent(std::chrono::milliseconds longest) = 0;

    static LoopTime& real();
};

} // namespace engine
