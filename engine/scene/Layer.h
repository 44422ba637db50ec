#pragma once

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

#include <functional>

namespace engine {

// A node that starts out covering the window, and scales about its centre.
class Sheet : public Node {
protected:
    Sheet();
};

// The root of what is shown.
class Scene final : public Sheet {
public:
    // What to do each time the scene becomes the running one, before its first step.
    std::function<void()> onStart;
};

// A sheet that can take touches and the back key, while it is in the running scene and has them switched on.
class Layer : public Sheet {
public:
    bool touchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool backKeyEnabled() const { return backKeyEnabled_; }
    void setBackKeyEnabled(bool enabled) { backKeyEnabled_ = enabled; }

    // Without a claim rule the layer hears every touch event that nothing has swallowed. With one, it hears the rest
    // of just those touches for which touchBegan answers true, and each of them ends or is cancelled.
    virtual std::optional<ClaimRule> claimRule() const { return std::nullopt; }

    virtual bool touchBegan(const Touch& /*touch*/) { return false; }
    virtual void touchMoved(const Touch& /*touch*/) {}
    virtual void touchEnded(const Touch& /*touch*/) {}
    virtual void touchCancelled(const Touch& /*touch*/) {}
    virtual void backKeyPressed() {}

private:
    bool touchEnabled_ = false;
    bool backKeyEnabled_ = false;
};

// A layer filled with its colour.
class ColorLayer : public Layer {
public:
    explicit ColorLayer(Color color = {0, 0, 0, 0});

protected:
    void paint(Painter& painter, const Transform& toCanvas) const override;
};

} // namespace engine
