#pragma once

#include "engine/scene/Node.h"

// Timers. A selector is a member of the node that takes the seconds since it was last called.
struct QelTimer {
    // As a repeat count.
    static constexpr unsigned forever = ~0u;

    template <class NodeClass>
    using Selector = void (NodeClass::*)(float);

    // Every frame, unless an interval is given.
    template <class NodeClass>
    static void QelSchedule(engine::Node* node, Selector<NodeClass> selector, float interval = 0) {
        node->timeline().schedule(selector, engine::Timing::every(interval));
    }

    // A first call after the delay, and then `repeats` more.
    template <class NodeClass>
    static void QelSchedule(engine::Node* node, Selector<NodeClass> selector, float interval, unsigned repeats,
                            float delay) {
        const std::uint64_t calls = repeats == forever ? engine::Timing::endless : std::uint64_t{repeats} + 1;
        node->timeline().schedule(selector, {.delay = delay, .interval = interval, .calls = calls});
    }

    // A call that is already pending stays as it is.
    template <class NodeClass>
    static void QelScheduleOnce(engine::Node* node, Selector<NodeClass> selector, float delay) {
        node->timeline().schedule(selector, engine::Timing::once(delay));
    }

    template <class NodeClass>
    static void QelUnschedule(engine::Node* node, Selector<NodeClass> selector) {
        node->timeline().unschedule(selector);
    }

    static void QelUnscheduleAllSelectors(engine::Node* node) { node->timeline().unscheduleAll(); }
    static void QelPauseSchedulerAndActions(engine::Node* node) { node->timeline().setPaused(true); }
    static void QelResumeSchedulerAndActions(engine::Node* node) { node->timeline().setPaused(false); }
    static void QelScheduleUpdate(engine::Node* node) { node->scheduleUpdate(); }
    static void QelUnscheduleUpdate(engine::Node* node) { node->unscheduleUpdate(); }
    static void QelUpdate(engine::Node* node, float elapsed) { node->update(elapsed); }
};
