#include "engine/scene/Effect.h"

#include "engine/render/Capture.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {
namespace {

// In whole points, so that a picture at rest is drawn pixel for pixel.
Rect boundsOf(std::span<const Vertex> vertices) {
    if (vertices.empty())
        return {};
    const auto extent = [vertices](float Point::*axis) {
        const auto [low, high] =
            std::ranges::minmax(vertices, {}, [axis](const Vertex& v) { return v.position.*axis; });
        return std::pair{std::floor(low.position.*axis), std::ceil(high.position.*axis)};
    };
    const auto [left, right] = extent(&Point::x);
    const auto [bottom, top] = extent(&Point::y);
    return {left, bottom, right - left, top - bottom};
}

} // namespace

// The node is captured where it lies in its scene. A transition that moves the scene then moves the distorted
// picture, which would otherwise be cut at the canvas's edge, and slip from under the distortion's centre.
void Effect::draw(Painter& painter, const Node& node, const Transform& parentToCanvas) const {
    const Transform parentToScene = node.parent() ? node.parent()->toCanvas() : Transform{};
    const std::optional<Transform> sceneToParent = parentToScene.inverse();
    if (!sceneToParent)
        return;
    const std::size_t firstVertex = painter.frame().vertices.size();
    Texture& texture = painter.captured([&] { node.drawUndistorted(painter, parentToScene); });
    const Rect drawn = boundsOf(std::span(painter.frame().vertices).subspan(firstVertex));
    if (const Rect area = intersection(drawn, Rect::of(painter.canvas())); !area.empty())
        distortion_({painter, texture, area, parentToCanvas * *sceneToParent}, progress_);
}

} // namespace engine
