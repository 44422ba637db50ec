/*
 * Gives the engine's action functions a uniform set of type names, mostly by forwarding a single
 * call. Families that differ only in the function they end in share a template that takes this
 * function as its argument. Sequences and spawns first gather their actions into one list, whether
 * these come as arguments, an array or a va_list. The call-backs wrap a member function in a
 * lambda, which the engine hands the node that runs the action.
 */
#pragma once

#include "Classes/toolkit/QelList.h"
#include "engine/actions/Actions.h"
#include "engine/core/Array.h"
#include "engine/scene/Node.h"

// Each member makes one action, to be run with a facade's applyAction. Durations are seconds, and angles degrees
// clockwise. The easings are in QelEasings.h, and the grid effects in QelGridEffects.h.

struct QelAction {
    static engine::Action* create() { return engine::make<engine::Action>(); }
};

// The same wait as QelDelayTime, so the two can be exchanged freely.
struct QelActionInterval {
    static engine::Action* applyActionInterval(float duration) { return engine::actions::wait(duration); }
};

struct QelDelayTime {
    static engine::Action* applyDelayTime(float duration) { return engine::actions::wait(duration); }
};

struct QelMoveTo {
    static engine::Action* applyMove(float duration, float x, float y) {
        return engine::actions::moveTo(duration, {x, y});
    }
};

struct QelMoveBy {
    static engine::Action* applyMove(float duration, float dx, float dy) {
        return engine::actions::moveBy(duration, {dx, dy});
    }
};

// The engine's function is the template argument, so both overloads serve QelScaleTo and
// QelScaleBy alike. A single factor goes to both axes: 0.5 becomes {0.5, 0.5}.
template <engine::Action* (*scale)(float, engine::Point)>
struct QelScaling {
    static engine::Action* applyScale(float duration, float factor) { return scale(duration, {factor, factor}); }
    static engine::Action* applyScale(float duration, float x, float y) { return scale(duration, {x, y}); }
};
struct QelScaleTo : QelScaling<engine::actions::scaleTo> {};
struct QelScaleBy : QelScaling<engine::actions::scaleBy> {};

// QelRotateTo inherits this member, so a change here reaches its callers too.
struct QelRotateBy {
    static engine::Action* applyRotate(float duration, float angle) {
        return engine::actions::rotateBy(duration, angle);
    }
};

// Turns BY the angle, despite its name. The angles of all levels are relative, and rely on it.
struct QelRotateTo : QelRotateBy {};

// Only the jump function tells the two derived types apart. The point is passed on unchanged, as a
// place for jumpTo and as a distance for jumpBy.
template <engine::Action* (*jump)(float, engine::Point, float, int)>
struct QelJumping {
    static engine::Action* applyJump(float duration, float x, float y, float height, int jumps) {
        return jump(duration, {x, y}, height, jumps);
    }
};
struct QelJumpTo : QelJumping<engine::actions::jumpTo> {};
struct QelJumpBy : QelJumping<engine::actions::jumpBy> {};

template <engine::Action* (*combine)(std::span<engine::Action* const>)>
struct QelCombination {
    // No null closes this list, so upToNull has to stop at the list's end as well as at a null. A
    // null second action leaves a list of just the first.
    static engine::Action* applyWithTwoActions(engine::Action* first, engine::Action* second) {
        return of({first, second});
    }
    static engine::Action* applyWithArray(const engine::Array* actions) {
        return combine(engine::itemsOf<engine::Action>(actions));
    }
    // A va_list doesn't know its length, so the null is the only end here. Without it the reading
    // runs past the arguments, which is undefined. The caller starts the list after first, and
    // also has to end it with va_end.
    static engine::Action* applyWithVariableList(engine::Action* first, std::va_list rest) {
        return combine(upToNull(first, rest));
    }

protected:
    static engine::Action* of(std::initializer_list<engine::Action*> actions) { return combine(upToNull(actions)); }
};

struct QelSequence : QelCombination<engine::actions::sequence> {
    // Close the arguments with nullptr. A literal 0 would be deduced as an int, which doesn't
    // convert to an action pointer, and the call would not compile. With (a, b, nullptr) the
    // engine gets the two actions a and b.
    static engine::Action* applySequence(engine::Action* first, auto... restAndNull) {
        return of({first, restAndNull...});
    }
};

// Takes its arguments by the same rules as QelSequence, but hands them to together.
struct QelSpawn : QelCombination<engine::actions::together> {
    static engine::Action* applySpawn(engine::Action* first, auto... restAndNull) {
        return of({first, restAndNull...});
    }
};

struct QelRepeat {
    static engine::Action* applyRepeat(engine::Action* action, unsigned times) {
        return engine::actions::repeat(action, times);
    }
};

struct QelRepeatForever {
    static engine::Action* applyRepeatForever(engine::Action* action) { return engine::actions::forever(action); }
};

// The flag is a template argument, so the lambda captures nothing and each of the two types has a
// function of its own.
template <bool visible>
struct QelVisibility {
    static engine::Action* create() {
        return engine::actions::call([](engine::Node& node) { node.setVisible(visible); });
    }
};
struct QelHide : QelVisibility<false> {};
struct QelShow : QelVisibility<true> {};

// Only the goal of 255 is given. The opacity is not set to 0 first, so a node that is to appear
// must be made transparent beforehand.
struct QelFadeIn {
    static engine::Action* applyFadeIn(float duration) { return engine::actions::fadeTo(duration, 255); }
};

struct QelFadeOut {
    static engine::Action* applyFadeOut(float duration) { return engine::actions::fadeTo(duration, 0); }
};

struct QelFadeTo {
    static engine::Action* applyFade(float duration, std::uint8_t opacity) {
        return engine::actions::fadeTo(duration, opacity);
    }
};

// A call-back does not retain its target, which as a rule is the node that runs it or an ancestor of that.

struct QelCallFunc {
    template <class Target>
    static engine::Action* create(Target* target, void (Target::*selector)()) {
        // Target and selector are copied into the lambda, because the action runs long after
        // create has returned. Only the pointer is copied, so the target must still exist at that
        // time.
        return engine::actions::call([=](engine::Node&) { (target->*selector)(); });
    }
};

struct QelCallFuncN {
    template <class Target>
    static engine::Action* create(Target* target, void (Target::*selector)(engine::Node*)) {
        return engine::actions::call([=](engine::Node& node) { (target->*selector)(&node); });
    }
};

struct QelCallFuncND {
    template <class Target>
    static engine::Action* create(Target* target, void (Target::*selector)(engine::Node*, void*), void* data) {
        // The data is kept as a bare pointer with no ownership. What it points to has to live
        // until the last time the action runs, so the address of a local variable won't do.
        return engine::actions::call([=](engine::Node& node) { (target->*selector)(&node, data); });
    }
};

struct QelCallFuncO {
    template <class Target>
    static engine::Action* create(Target* target, void (Target::*selector)(engine::Object*), engine::Object* object) {
        // Unlike the target, the object is held by a Ref, so it lives at least as long as the
        // action and the caller may release its own reference.
        return engine::actions::call(
            [=, held = engine::Ref<engine::Object>(object)](engine::Node&) { (target->*selector)(held.get()); });
    }
};
