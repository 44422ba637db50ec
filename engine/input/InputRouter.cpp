/*
 * Gathers the listening layers of the running scene and the overlay for each event, and passes it
 * on to them. A new touch is offered first, by priority, to layers with a claim rule, and its
 * later phases go to those that claimed it. Unless a claim swallows the touch, layers without a
 * rule hear it too, the last visited first.
 */
#include "engine/input/InputRouter.h"

#include <algorithm>

namespace engine {
namespace {

bool takesTouches(const Layer& layer) {
    return layer.running() && layer.touchEnabled();
}

void deliver(Layer& layer, TouchPhase phase, const Touch& touch) {
    switch (phase) {
    case TouchPhase::began:
        layer.touchBegan(touch);
        break;
    case TouchPhase::moved:
        layer.touchMoved(touch);
        break;
    case TouchPhase::ended:
        layer.touchEnded(touch);
        break;
    case TouchPhase::cancelled:
        layer.touchCancelled(touch);
        break;
    }
}

} // namespace

void InputRouter::touch(TouchPhase phase, const Touch& touch) {
    findListeners(&Layer::touchEnabled);
    std::reverse(listeners_.begin(), listeners_.end());
    if (!(phase == TouchPhase::began ? offer(touch) : follow(phase, touch)))
        for (const Ref<Layer>& layer : listeners_)
            if (!layer->claimRule() && takesTouches(*layer))
                deliver(*layer, phase, touch);
    listeners_.clear();
}

bool InputRouter::offer(const Touch& touch) {
    follow(TouchPhase::cancelled, touch); // in case this finger's last release was lost

    // Lower numbers go first: of priorities 0, -1 and 0, the -1 leads, and the stable sort keeps
    // the other two in their reversed order.
    std::stable_sort(listeners_.begin(), listeners_.end(), [](const Ref<Layer>& a, const Ref<Layer>& b) {
        return a->claimRule().value_or(ClaimRule{}).priority < b->claimRule().value_or(ClaimRule{}).priority;
    });
    for (const Ref<Layer>& layer : listeners_) {
        const std::optional<ClaimRule> rule = layer->claimRule();
        if (rule && takesTouches(*layer) && layer->touchBegan(touch)) {
            claims_.push_back({layer, touch, rule->swallows});
            // A claim that doesn't swallow lets the offer go on, so one finger can have several
            // claims.
            if (rule->swallows)
                return true;
        }
    }
    return false;
}

bool InputRouter::follow(TouchPhase phase, const Touch& touch) {
    const auto isOfThisTouch = [&](const Claim& claim) { return claim.touch.finger == touch.finger; };
    std::copy_if(claims_.begin(), claims_.end(), std::back_inserter(followers_), isOfThisTouch);
    std::erase_if(claims_, isOfThisTouch);

    bool swallowed = false;
    for (const Claim& claim : followers_) {
        // A layer that was paused or disabled in mid-touch hears a cancel instead, and its claim
        // ends here.
        const TouchPhase heard = takesTouches(*claim.layer) ? phase : TouchPhase::cancelled;
        deliver(*claim.layer, heard, touch);
        // Only a move renews the claim, with the newest touch, which cancelClaims() would pass on.
        if (heard == TouchPhase::moved)
            claims_.push_back({claim.layer, touch, claim.swallows});
        swallowed = swallowed || claim.swallows;
    }
    followers_.clear();
    return swallowed;
}

void InputRouter::cancelClaims() {
    // The list is emptied before the handlers run, so a claim made by one of them isn't lost or
    // looped over.
    for (const Claim& claim : std::exchange(claims_, {}))
        claim.layer->touchCancelled(claim.touch);
}

void InputRouter::backKey() {
    findListeners(&Layer::backKeyEnabled);
    // Asked again, since an earlier layer's handler may have stopped this one.
    for (const Ref<Layer>& layer : listeners_)
        if (layer->running() && layer->backKeyEnabled())
            layer->backKeyPressed();
    listeners_.clear();
}

void InputRouter::findListeners(bool (Layer::*listens)() const) {
    const auto collect = [&](Node& node) {
        if (auto* layer = dynamic_cast<Layer*>(&node); layer && (layer->*listens)())
            listeners_.emplace_back(layer);
    };
    // Nor does one that has asked for another, which it is about to leave: the taps that a stall heaps into one frame
    // lead to one next screen, not to one each.
    if (director_.runningScene() && !director_.inTransition() && !director_.changing())
        director_.runningScene()->visit(collect);
    // The overlay hears input even while scenes change.
    director_.overlay().visit(collect);
}

} // namespace engine
