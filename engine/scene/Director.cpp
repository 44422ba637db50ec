/*
 * Requests change the stack; applySceneChange() compares its top with the running scene and makes
 * the switch. While a scene is leaving, advance() moves both scenes and draw() hands both to the
 * transition, until endTransition() stops the old one. quietFor() and passQuietly() let time go by
 * without steps.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <limits>

namespace engine {

void Director::replace(Scene* scene, Transition transition, float duration) {
    // Held before the pop, which could otherwise destroy the scene if it is the same one.
    Ref<Scene> next = scene;
    if (!stack_.empty())
        stack_.pop_back();
    stack_.push_back(std::move(next));
    requested_ = {transition, duration};
}

void Director::push(Scene* scene) {
    stack_.emplace_back(scene);
    requested_ = {};
}

void Director::pop() {
    if (stack_.size() > 1)
        stack_.pop_back();
    else
        end();
    requested_ = {};
}

void Director::popToRoot() {
    // At the root already, a replacement still pending keeps its transition.
    if (stack_.size() > 1) {
        stack_.resize(1);
        requested_ = {};
    }
}

bool Director::applySceneChange() {
    if (stack_.empty() || stack_.back() == running_)
        return false;
    // A transition still under way is cut short, or its old scene would never be told to stop.
    endTransition();
    leaving_ = std::exchange(running_, stack_.back());
    current_ = std::exchange(requested_, {});
    // draw() divides by the duration, so a scene may stay in leaving_ only if that is above zero.
    if (!current_.transition || !(current_.duration > 0))
        endTransition();
    running_->setRunning(true);
    overlay_->setRunning(true);
    if (running_->onStart)
        running_->onStart();
    return true;
}

void Director::endTransition() {
    if (const Ref<Scene> left = std::move(leaving_))
        left->setRunning(false);
}

void Director::advance(double step) {
    if (paused_)
        return;
    // The references keep nodes alive when an action or timer removes them, and the list spares
    // walking the tree while it changes.
    const auto admit = [this](Node& node) {
        if (node.timeline().admit())
            busyNodes_.emplace_back(&node);
    };
    if (leaving_)
        leaving_->visit(admit);
    const std::size_t leavingNodes = busyNodes_.size(); // which come first
    for (Node* root : std::initializer_list<Node*>{running_.get(), overlay_.get()})
        if (root)
            root->visit(admit);
    for (const Ref<Node>& node : busyNodes_)
        node->timeline().advanceActions(step);
    // A scene that is being left goes on moving, but runs no timer, which could lead elsewhere: the player's last
    // choice stands.
    for (std::size_t i = leavingNodes; i < busyNodes_.size(); ++i)
        busyNodes_[i]->timeline().fireTimers(step);
    busyNodes_.clear();

    current_.elapsed += step;
    if (current_.elapsed >= current_.duration - timeTolerance)
        endTransition();
}

double Director::quietFor() {
    double quiet = std::numeric_limits<double>::infinity();
    if (paused_)
        return quiet;
    if (leaving_ || changing())
        return 0;
    for (Node* root : std::initializer_list<Node*>{running_.get(), overlay_.get()})
        if (root)
            root->visit([&quiet](Node& node) {
                quiet = std::min(quiet, node.running() && node.changesByItself() ? 0 : node.timeline().quietFor());
            });
    return quiet;
}

// The transition's clock needs no share, as quietFor() gives 0 while one runs unpaused.
void Director::passQuietly(double seconds) {
    if (paused_)
        return;
    for (Node* root : std::initializer_list<Node*>{running_.get(), overlay_.get()})
        if (root)
            root->visit([seconds](Node& node) { node.timeline().passQuietly(seconds); });
}

void Director::draw(Painter& painter) const {
    if (leaving_)
        current_.transition(painter, *leaving_, *running_, static_cast<float>(current_.elapsed / current_.duration));
    else if (running_)
        running_->draw(painter);
    overlay_->draw(painter);
}

} // namespace engine
