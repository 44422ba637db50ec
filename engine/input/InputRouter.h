#pragma once

#include "engine/scene/Director.h"

namespace engine {

// Hands touches and the back key to the layers of the running scene, unless it is about to be left. Layers don't
// register: they are looked up for each event, so one that is added, removed or switched off, even during a dispatch,
// needs no bookkeeping.
class InputRouter {
public:
    explicit InputRouter(const Director& director) : director_(director) {}

    void touch(TouchPhase phase, const Touch& touch);
    void backKey();

    // For when the fingers that are down will not be heard of again by those who claimed them.
    void cancelClaims();

private:
    struct Claim {
        Ref<Layer> layer;
        Touch touch;
        bool swallows = false;
    };

    // Both tell whether the touch is swallowed.
    bool offer(const Touch& touch);
    bool follow(TouchPhase phase, const Touch& touch);

    // Fills listeners_ in drawing order.
    void findListeners(bool (Layer::*listens)() const);

    const Director& director_;
    std::vector<Claim> claims_;

    // Of one event; members to keep their memory.
    std::vector<Ref<Layer>> listeners_;
    std::vector<Claim> followers_;
};

} // namespace engine
