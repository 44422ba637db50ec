#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

#include <functional>

namespace engine {

class Capture;
class Node;
class Painter;

// Draws a picture as it is at a progress (see Distortions.h).
using Distortion = std::function<void(const Capture& picture, float progress)>;

// A distortion of a node's picture, and how far it has got. The picture is the upright rectangle around all that the
// node and its descendants show on the canvas, taken afresh in every frame. Touches know nothing of it.
class Effect final : public Object {
public:
    explicit Effect(Distortion distortion) : distortion_(std::move(distortion)) {}

    void show(float progress) {
        progress_ = progress;
        shows_ = true;
    }
    void hide() { shows_ = false; }
    bool shows() const { return shows_; }

    void draw(Painter& painter, const Node& node, const Transform& parentToCanvas) const;

private:
    Distortion distortion_;
    float progress_ = 0;
    bool shows_ = false;
};

} // namespace engine
