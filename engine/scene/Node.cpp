/*
 * Keeps the scene graph consistent and walks it to draw. Adding a node or changing its z goes
 * through detach() and attach(), which update parent_ and children_ together and keep siblings
 * sorted by z, as drawing requires.
 */
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

// A child may outlive its parent through other references, so its plain back pointer is cleared.
Node::~Node() {
    for (const Ref<Node>& child : children_)
        child->parent_ = nullptr;
}

bool Node::visibleWithAncestors() const {
    return visible_ && (!parent_ || parent_->visibleWithAncestors());
}

void Node::setZ(int z) {
    z_ = z;
    // Putting the node in afresh places it above siblings of equal z. The Ref from detach() keeps
    // it alive in between.
    if (Node* parent = parent_)
        parent->attach(detach());
}

Node* Node::childWithTag(int tag) const {
    for (const Ref<Node>& child : children_)
        if (child->tag_ == tag)
            return child.get();
    return nullptr;
}

void Node::add(Node* child) {
    // Leaves any former parent without stopping actions or timers, unlike removeFromParent().
    attach(child->detach());
    child->setRunning(running_);
}

void Node::add(Node* child, int z) {
    child->z_ = z;
    add(child);
}

void Node::removeFromParent() {
    // Whoever asked for this may be a member of the node, still on the stack.
    keepForFrame();
    detach();
    visit([](Node& node) {
        node.running_ = false;
        node.timeline_.stopActions();
        node.timeline_.unscheduleAll();
    });
}

void Node::attach(Ref<Node> child) {
    child->parent_ = this;
    // Stops at the first greater z: among 0, 0, 1 a new 0 goes in third.
    const auto above = std::find_if(children_.begin(), children_.end(),
                                    [&](const Ref<Node>& sibling) { return sibling->z_ > child->z_; });
    children_.insert(above, std::move(child));
}

Ref<Node> Node::detach() {
    // Taken before the erase, which may drop the last other reference.
    Ref<Node> self = this;
    if (Node* parent = std::exchange(parent_, nullptr))
        std::erase(parent->children_, self);
    return self;
}

void Node::setRunning(bool running) {
    visit([running](Node& node) { node.running_ = running; });
}

Transform Node::toParent() const {
    const Point pivot{anchor_.x * size_.width, anchor_.y * size_.height};
    // Adding the pivot puts the unscaled bottom left at position_.
    return Transform::place(pivot, ignoresAnchor_ ? position_ + pivot : position_, scale_, rotation_);
}

Transform Node::toCanvas() const {
    return parent_ ? parent_->toCanvas() * toParent() : toParent();
}

void Node::draw(Painter& painter, const Transform& parentToCanvas) const {
    if (!visible_)
        return;
    if (effect_ && effect_->shows())
        effect_->draw(painter, *this, parentToCanvas);
    else
        drawUndistorted(painter, parentToCanvas);
}

void Node::drawUndistorted(Painter& painter, const Transform& parentToCanvas) const {
    const Transform transform = parentToCanvas * toParent();
    auto child = children_.begin();
    for (; child != children_.end() && (*child)->z_ < 0; ++child)
        (*child)->draw(painter, transform);
    paint(painter, transform);
    for (; child != children_.end(); ++child)
        (*child)->draw(painter, transform);
}

} // namespace engine
