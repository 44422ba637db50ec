#pragma once

#include "engine/scene/Node.h"

enum ActionEffects : int {
    // From one window away to where the node is. It leaves at once, before the delay.
    EnterFromTop,
    EnterFromBottom,
    EnterFromLeft,
    EnterFromRight,

    // To one window away, where the node stays.
    ExitToTop,
    ExitToBottom,
    ExitToLeft,
    ExitToRight,

    Pulse,  // takes the duration twice, and ends at the layout scale
    Shake,  // ignores the duration
    Wobble, // takes the duration three times, ends at the layout scale, and ignores the delay
};

// Ready-made animations for a picture, a button or a menu. An effect that does not exist does nothing.
struct QelActionEffects {
    static void QelEntryAction(engine::Node* node, float duration, float delay, ActionEffects effect);

    static void QelEntryAction(engine::Node* node, float duration, ActionEffects effect) {
        QelEntryAction(node, duration, 0, effect);
    }

    static void QelEntryAction(engine::Node* node, ActionEffects effect) { QelEntryAction(node, 0, effect); }
};
