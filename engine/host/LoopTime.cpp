/*
 * Implements the loop's time with the steady clock, the thread's sleep and SDL's event queue,
 * shared as one object.
 */
#include "engine/host/LoopTime.h"

#include <SDL.h>

#include <thread>

namespace engine {
namespace {

class RealTime final : public LoopTime {
public:
    Clock::time_point now() override { return Clock::now(); }
    void sleepUntil(Clock::time_point then) override { std::this_thread::sleep_until(then); }
    bool awaitEvent(std::chrono::milliseconds longest) override {
        // Given no event to fill, SDL leaves the one that came in its queue.
        return SDL_WaitEventTimeout(nullptr, static_cast<int>(longest.count())) == 1;
    }
};

} // namespace

LoopTime& LoopTime::real() {
    static RealTime time;
    return time;
}

} // namespace engine
