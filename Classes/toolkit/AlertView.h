#pragma once

#include "engine/scene/Layer.h"

// A question with two buttons. The first button to be pressed calls its selector on the target
// in the next frame, with the target itself as the argument; then the alert removes itself.
class AlertView : public engine::Layer {
public:
    using Selector = void (engine::Object::*)(engine::Object*);

    // The caller adds the alert to a scene. The target is not retained, and must outlive it.
    template <class Target>
    static AlertView* create(const char* title, const char* message, const char* caption1, const char* caption2,
                             Target* target, void (Target::*button1Selector)(engine::Object*),
                             void (Target::*button2Selector)(engine::Object*)) {
        return engine::make<AlertView>(title, message, caption1, caption2, target,
                                       static_cast<Selector>(button1Selector), static_cast<Selector>(button2Selector));
    }

    AlertView(const char* title, const char* message, const char* caption1, const char* caption2,
              engine::Object* target, Selector button1Selector, Selector button2Selector);

    void button1Callback(engine::Object* /*sender*/) { answer(button1Selector); }
    void button2Callback(engine::Object* /*sender*/) { answer(button2Selector); }
    void cleanUpCallback() { removeFromParent(); }

    // For a tap on the dimmed background, which lies outside the window.
    void blank() {}

private:
    void addBackground();
    void addButtons(engine::Node& body, const char* caption1, const char* caption2);
    void answer(Selector selector);

    engine::Object* target;
    Selector button1Selector, button2Selector;
    bool answered = false;
};
