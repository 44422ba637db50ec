/*
 * Sizes sheets to the window at construction, and paints colour layers.
 */
#include "engine/scene/Layer.h"

#include "engine/Engine.h"

namespace engine {

Sheet::Sheet() {
    setSize(windowSize());
    setAnchor({0.5f, 0.5f});
    setIgnoresAnchor(true);
}

ColorLayer::ColorLayer(Color color) {
    // The colour is split: its alpha becomes the node's opacity.
    Node::setTint(color);
    Node::setOpacity(color.alpha);
}

void ColorLayer::paint(Painter& painter, const Transform& toCanvas) const {
    painter.fill(Rect::of(size()), toCanvas, color().premultiplied());
}

} // namespace engine
