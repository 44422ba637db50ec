/*
 * Puts the toolkit's node methods over the engine's colour layer and adds factories that make a
 * layer and hand it to a parent in one call, after which the parent keeps it alive.
 */
#pragma once

#include "Classes/toolkit/QelNode.h"
#include "engine/scene/Layer.h"

// A layer; a plain one is one without colour.
class QelLayer : public QelNode<engine::ColorLayer> {
public:
    using QelNode::QelNode;

    static QelLayer* layerAdd(engine::Node* parent) { return addedTo(parent, engine::make<QelLayer>()); }

    // Each channel keeps its low 8 bits instead of being clamped: 256 becomes 0, and -1 becomes
    // 255.
    static QelLayer* layerAdd(engine::Node* parent, int red, int green, int blue, int alpha) {
        return addedTo(parent, engine::make<QelLayer>(lowBytes(red, green, blue, alpha)));
    }

    static QelLayer* layerAdd(engine::Node* parent, int red, int green, int blue, int alpha, float width,
                              float height) {
        QelLayer* layer = layerAdd(parent, red, green, blue, alpha);
        layer->applyContentSize(width, height);
        return layer;
    }

    void applyContentSize(float width, float height) { setSize({width, height}); }
    bool checkHidden() const { return fetchHidden(); }
    bool checkTouchEnabled() const { return touchEnabled(); }

    // When the conversion has no result the caller gets engine::nowhere, so that is the value to
    // test for.
    engine::Point QelconvertToNodeSpace(const engine::Point& point) const {
        return fromCanvas(point).value_or(engine::nowhere);
    }
};
