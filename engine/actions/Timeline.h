#pragma once

#include "engine/actions/Action.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

// When a timer fires. It fires at most once in a frame.
struct Timing {
    static constexpr std::uint64_t endless = std::numeric_limits<std::uint64_t>::max();

    double delay = 0;    // until the first call
    double interval = 0; // between calls
    std::uint64_t calls = endless;

    static constexpr Timing once(double delay) { return {delay, 0, 1}; }
    static constexpr Timing every(double interval) { return {interval, interval, endless}; }
    static constexpr Timing everyFrame() { return every(0); }
};

// The actions and timers of one node. Their call-backs may start and stop anything, themselves included.
class Timeline {
public:
    explicit Timeline(Node& node) : node_(node) {}

    void run(Action* action);
    void stopActions();
    int actionCount() const;

    // The first action of this kind that runs here and has not ended; null if there is none.
    template <class Kind>
    Kind* running() const {
        for (const Running& each : actions_)
            if (auto* action = dynamic_cast<Kind*>(each.action.get()))
                return action;
        return nullptr;
    }

    // Stops the action if it runs here.
    void stop(const Action* action);

    // `call` is a member of the node's class; it is given the seconds since its last call. Scheduling a call that
    // is pending changes its interval and nothing else, so a one-shot call stays as it was.
    template <class NodeClass>
    void schedule(void (NodeClass::*call)(float), Timing timing) {
        addTimer(static_cast<Call>(call), timing);
    }

    template <class NodeClass>
    void unschedule(void (NodeClass::*call)(float)) {
        removeTimer(static_cast<Call>(call));
    }

    void unscheduleAll();

    void setPaused(bool paused) { paused_ = paused; }

    // A frame admits what every timeline holds, then advances all actions, then fires all timers. What is started
    // meanwhile counts from the end of that frame. admit() tells whether there is anything to do.
    bool admit();
    void advanceActions(double step);
    void fireTimers(double step);

    // How long until an action or a timer has something to do, if nothing else starts one; and that time let pass
    // without a frame. A call made in every frame asks for no frame of its own: it is made in those that others ask
    // for.
    double quietFor() const;
    void passQuietly(double seconds);

private:
    using Call = void (Node::*)(float);

    // An entry that has ended is emptied at once and removed by the next admit().
    struct Running {
        Ref<Action> action;
        double elapsed = 0;
        bool admitted = false;
    };
    struct Timer {
        Call call = nullptr;
        Timing left;
        double sinceLastCall = 0;
        bool admitted = false;
    };

    void addTimer(Call call, Timing timing);
    void removeTimer(Call call);
    bool ticking() const;

    Node& node_;
    std::vector<Running> actions_;
    std::vector<Timer> timers_;
    bool paused_ = false;
};

} // namespace engine
