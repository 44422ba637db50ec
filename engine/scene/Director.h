#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"

namespace engine {

// Keeps the stack of scenes and runs the top one. Every change of scene takes effect between frames, and the last
// request wins.
class Director {
public:
    Director() { busyNodes_.reserve(64); }

    // Also starts the first scene. During a transition both scenes run, and neither gets input.
    void replace(Scene* scene, Transition transition = nullptr, float duration = 0);
    void push(Scene* scene);
    void pop(); // the last one, too, which ends the game
    void popToRoot();

    void end() { ended_ = true; }
    bool ended() const { return ended_; }

    // While paused, the scene is still shown and takes input, but its time stands still.
    void setPaused(bool paused) { paused_ = paused; }

    // While not animating there are no frames at all.
    void setAnimating(bool animating) { animating_ = animating; }
    bool animating() const { return animating_; }

    // During a transition, the scene that it leads to. Null before the first frame.
    Scene* runningScene() const { return running_.get(); }
    bool inTransition() const { return bool(leaving_); }
    // Whether another scene has been asked for, which runs from the next frame.
    bool changing() const { return !stack_.empty() && stack_.back() != running_; }

    // Runs and is drawn above whatever scene there is, for the engine's own messages.
    Node& overlay() const { return *overlay_; }

    // Tells whether another scene is now running.
    bool applySceneChange();
    void advance(double step);

    // How long until the scenes have something to do, if nothing comes in: none during a transition or before a change
    // of scene. And that time let pass without a frame.
    double quietFor();
    void passQuietly(double seconds);
    void draw(Painter& painter) const;

private:
    struct Change {
        Transition transition = nullptr;
        double duration = 0;
        double elapsed = 0;
    };

    void endTransition();

    std::vector<Ref<Scene>> stack_;
    Ref<Scene> running_, leaving_;
    Ref<Node> overlay_ = new Node;
    Change requested_, current_;
    std::vector<Ref<Node>> busyNodes_; // of one frame; a member to keep its memory
    bool ended_ = false, paused_ = false, animating_ = true;
};

} // namespace engine
