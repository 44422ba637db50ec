/*
 * Pairs each easing name with a curve from the engine and applies it to the action passed in. Most
 * families have one basic curve, used as it is for the In form and passed through out or inOut for
 * the others. The result is a new action to run or combine in place of the one passed in.
 */
#pragma once

#include "engine/actions/Actions.h"
#include "engine/actions/Easing.h"

// Each member wraps an action in one easing. The plain elastic and bounce easings are what their families have in
// common, and bend nothing. A period of 0 stands for the default one.

struct QelEaseBackIn {
    // The back curve first goes a little below its start, so a move draws back before it sets off.
    // QelActionEffects uses it for its exits.
    static engine::Action* applyAction(engine::Action* action) {
        return engine::actions::eased(action, engine::easing::back);
    }
};

// Overshoots the goal and then settles on it, which QelActionEffects uses for three of its four
// entrances.
struct QelEaseBackOut {
    static engine::Action* applyAction(engine::Action* action) {
        return engine::actions::eased(action, engine::easing::out(engine::easing::back));
    }
};

// This family has a separate curve for the combined form. Don't replace it with inOut(back) for
// uniformity, as the motion may differ.
struct QelEaseBackInOut {
    static engine::Action* applyAction(engine::Action* action) {
        return engine::actions::eased(action, engine::easing::backInOut);
    }
};

// The rate is the exponent of the curve: 1 keeps the motion even, and with 2 a quarter of the way
// is done at half time.
struct QelEaseIn {
    static engine::Action* applyEaseIn(engine::Action* action, float rate) {
        return engine::actions::eased(action, engine::easing::power(rate));
    }
};

struct QelEaseOut {
    static engine::Action* applyEaseOut(engine::Action* action, float rate) {
        return engine::actions::eased(action, engine::easing::out(engine::easing::power(rate)));
    }
};

struct QelEaseInOut {
    static engine::Action* applyEaseInOut(engine::Action* action, float rate) {
        return engine::actions::eased(action, engine::easing::inOut(engine::easing::power(rate)));
    }
};

// The period is accepted so that calls look like those of the other elastic easings, but it is not
// read.
struct QelEaseElastic {
    static engine::Action* applyEaseElastic(engine::Action* action, float /*period*/ = 0) {
        return engine::actions::eased(action, engine::easing::linear);
    }
};

struct QelEaseElasticIn {
    static engine::Action* applyEaseElasticIn(engine::Action* action, float period = 0) {
        return engine::actions::eased(action, engine::easing::elastic(period));
    }
};

struct QelEaseElasticOut {
    static engine::Action* applyEaseElasticOut(engine::Action* action, float period = 0) {
        return engine::actions::eased(action, engine::easing::out(engine::easing::elastic(period)));
    }
};

struct QelEaseElasticInOut {
    static engine::Action* applyEaseElasticInOut(engine::Action* action, float period = 0) {
        return engine::actions::eased(action, engine::easing::inOut(engine::easing::elastic(period)));
    }
};

struct QelEaseBounce {
    static engine::Action* applyEaseBounce(engine::Action* action) {
        return engine::actions::eased(action, engine::easing::linear);
    }
};

struct QelEaseBounceIn {
    static engine::Action* applyEaseBounceIn(engine::Action* action) {
        return engine::actions::eased(action, engine::easing::bounce);
    }
};

// QelActionEffects uses this for EnterFromRight, the one entrance that bounces.
struct QelEaseBounceOut {
    static engine::Action* applyEaseBounceOut(engine::Action* action) {
        return engine::actions::eased(action, engine::easing::out(engine::easing::bounce));
    }
};

struct QelEaseBounceInOut {
    static engine::Action* applyEaseBounceInOut(engine::Action* action) {
        return engine::actions::eased(action, engine::easing::inOut(engine::easing::bounce));
    }
};
