#pragma once

#include "engine/scene/Node.h"

#include <cmath>
#include <cstdint>

// The low 8 bits of a number's whole part. Negative numbers, infinities and NaN give 0.
inline std::uint8_t lowByte(float value) {
    return static_cast<std::uint8_t>(value > 0 && std::isfinite(value) ? std::fmod(value, 256.f) : 0);
}

inline engine::Color lowBytes(int red, int green, int blue, int alpha = 255) {
    return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue),
            static_cast<std::uint8_t>(alpha)};
}

// What all facades have in common, laid over one of the engine's node classes. It adds no state and applies no canvas
// factors. Factories give objects that are freed at the end of the frame unless a parent holds them.
template <class EngineNode>
class QelNode : public EngineNode {
public:
    using EngineNode::EngineNode;

    void applyPosition(float x, float y) { this->setPosition({x, y}); }
    void applyPosition(const engine::Node* other) { this->setPosition(other->position()); }
    void applyPositionX(float x) { applyPosition(x, fetchPositionY()); }
    void applyPositionY(float y) { applyPosition(fetchPositionX(), y); }
    void applyRotation(float degrees) { this->setRotation(degrees); }
    void applyScale(float factor) { this->setScale({factor, factor}); }
    void applyScaleX(float factor) { this->setScale({factor, fetchScaleY()}); }
    void applyScaleY(float factor) { this->setScale({fetchScaleX(), factor}); }
    void applyHidden(bool hidden) { this->setVisible(!hidden); }
    void applyAlpha(float alpha) { this->setOpacity(lowByte(alpha)); }
    void applyTag(int tag) { this->setTag(tag); }
    void applyAnchorPoint(float x, float y) { this->setAnchor({x, y}); }
    void applyAction(engine::Action* action) { this->timeline().run(action); }
    void applyReorder(engine::Node* child, int z) { child->setZ(z); }
    void addObject(engine::Node* child) { this->add(child); }

    // The setter negates its argument and the getter does not; callers count on both.
    void applyIgnoreAnchorePoint(bool flag) { this->setIgnoresAnchor(!flag); }
    bool fetchIgnoreAnchorePoint() const { return this->ignoresAnchor(); }

    engine::Point fetchPosition() const { return this->position(); }
    float fetchPositionX() const { return this->position().x; }
    float fetchPositionY() const { return this->position().y; }
    float fetchRotation() const { return this->rotation(); }
    float fetchScale() const { return fetchScaleX(); }
    float fetchScaleX() const { return this->scale().x; }
    float fetchScaleY() const { return this->scale().y; }
    bool fetchHidden() const { return !this->visible(); }
    float fetchAlpha() const { return this->opacity(); }
    int fetchTag() const { return this->tag(); }
    int fetchRunAction() const { return this->timeline().actionCount(); }
    float fetchWidth() const { return this->size().width; }
    float fetchHeight() const { return this->size().height; }
};

// How the adding factories end. A node that could not be made stays null.
template <class Facade>
Facade* addedTo(engine::Node* parent, Facade* node) {
    if (node)
        parent->add(node);
    return node;
}

template <class Facade>
Facade* addedTo(engine::Node* parent, Facade* node, engine::Point position) {
    if (node)
        node->setPosition(position);
    return addedTo(parent, node);
}
