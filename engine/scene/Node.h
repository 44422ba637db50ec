#pragma once

#include "engine/actions/Timeline.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Effect.h"

#include <vector>

namespace engine {

class Painter;

// An element of the scene graph. Its own space has the origin at the bottom left of its size; its position is that
// of its anchor in the parent's space, and it scales and turns about the anchor.
class Node : public Object {
public:
    static constexpr int noTag = -1;

    Node() = default;

    Point position() const { return position_; }
    void setPosition(Point position) { position_ = position; }
    Point scale() const { return scale_; }
    void setScale(Point scale) { scale_ = scale; }
    float rotation() const { return rotation_; } // degrees, clockwise
    void setRotation(float degrees) { rotation_ = degrees; }
    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }
    Point anchor() const { return anchor_; } // in fractions of the size
    void setAnchor(Point anchor) { anchor_ = anchor; }

    // If set, the position is that of the unscaled node's bottom left, so the anchor does not move the node.
    bool ignoresAnchor() const { return ignoresAnchor_; }
    void setIgnoresAnchor(bool ignores) { ignoresAnchor_ = ignores; }

    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool visibleWithAncestors() const;

    // Colour and opacity are the node's own; children don't inherit them.
    Color color() const { return color_; }
    virtual void setTint(Color tint) { color_ = tint.withAlpha(color_.alpha); }
    std::uint8_t opacity() const { return color_.alpha; }
    virtual void setOpacity(std::uint8_t opacity) { color_.alpha = opacity; }

    // Distorts the picture of the node and its descendants, in place of any effect before it. Null for none.
    void setEffect(Effect* effect) { effect_ = effect; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Children draw in ascending z, those below 0 behind their parent. Among equals, the one that was added or given
    // a z last is on top.
    int z() const { return z_; }
    void setZ(int z);

    Node* parent() const { return parent_; }
    const std::vector<Ref<Node>>& children() const { return children_; } // in drawing order
    Node* childWithTag(int tag) const;
    void add(Node* child);
    void add(Node* child, int z);

    // Also stops the actions and timers of the node and its descendants.
    void removeFromParent();

    // Whether the node is in a scene that runs. Until then its actions and timers wait.
    bool running() const { return running_; }

    Timeline& timeline() { return timeline_; }
    const Timeline& timeline() const { return timeline_; }

    // The per-frame call-back, called while it is scheduled.
    virtual void update(float /*elapsed*/) {}
    // Whether the node will change through that call-back alone, which asks for no frames by itself.
    virtual bool changesByItself() const { return false; }
    void scheduleUpdate() { timeline_.schedule(&Node::callUpdate, Timing::everyFrame()); }
    void unscheduleUpdate() { timeline_.unschedule(&Node::callUpdate); }

    Transform toParent() const;
    Transform toCanvas() const;

    // The upright rectangle around the node, in its parent's space.
    Rect bounds() const { return toParent().bounds(Rect::of(size_)); }

    // A point of the canvas in the node's own space; there is none under a scale of 0.
    std::optional<Point> fromCanvas(Point point) const { return toCanvas().preimage(point); }

    // Draws the node and its descendants; `parentToCanvas` stands for the ancestors.
    void draw(Painter& painter, const Transform& parentToCanvas = {}) const;

    // Calls `visitor` with the node and each descendant, a parent before its children. It must not change the tree.
    template <class Visitor>
    void visit(const Visitor& visitor) {
        visitor(*this);
        for (const Ref<Node>& child : children_)
            child->visit(visitor);
    }

protected:
    ~Node() override;

    // Draws what the node itself shows.
    virtual void paint(Painter& /*painter*/, const Transform& /*toCanvas*/) const {}

private:
    friend class Director;
    friend class Effect;

    void drawUndistorted(Painter& painter, const Transform& parentToCanvas) const;
    void setRunning(bool running);
    void callUpdate(float elapsed) { update(elapsed); }
    void attach(Ref<Node> child);
    Ref<Node> detach();

    Point position_, scale_{1, 1}, anchor_;
    float rotation_ = 0;
    Size size_;
    Color color_;
    int z_ = 0, tag_ = noTag;
    bool ignoresAnchor_ = false, visible_ = true, running_ = false;
    Node* parent_ = nullptr;
    std::vector<Ref<Node>> children_;
    Ref<Effect> effect_;
    Timeline timeline_{*this};
};

} // namespace engine
