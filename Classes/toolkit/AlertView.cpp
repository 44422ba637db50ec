/*
 * Shows a dialog with a title, a message and two buttons, along with a black picture that fades
 * in. The constructor builds it all; labels and buttons hang on the body, so they pop up with it.
 * Once a selector is chosen, answer lets only the first through, then calls the target and cleans
 * up, in that order, on the alert's own timeline.
 */
#include "Classes/toolkit/AlertView.h"

#include "Classes/toolkit/QelActions.h"
#include "Classes/toolkit/QelNode.h"
#include "engine/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"

#include <array>
#include <functional>

using engine::MenuItem;
using engine::Point;

namespace {

constexpr const char* face = ""; // the engine's rounded one

// Positions are in the parent's own units and are not stretched, unlike those of the screens'
// addLabel.
void addLabel(engine::Node& parent, const char* text, int size, Point position, int wrapWidth = 0) {
    addedTo(&parent, engine::make<engine::Label>(text, engine::TextStyle{face, size, wrapWidth}), position);
}

MenuItem* makeButton(const char* normal, const char* selected, MenuItem::Handler handler) {
    return engine::make<MenuItem>(
        MenuItem::Pictures{engine::textures().get(normal), engine::textures().get(selected), {}}, std::move(handler));
}

} // namespace

AlertView::AlertView(const char* title, const char* message, const char* caption1, const char* caption2,
                     engine::Object* target, Selector button1Selector, Selector button2Selector)
    : target(target), button1Selector(button1Selector), button2Selector(button2Selector) {
    setTouchEnabled(true);
    setSize({});
    setPosition(engine::windowSize().centre());
    addBackground();

    auto* body = engine::make<engine::Sprite>(engine::textures().get("alert_body.png"));
    add(body, 1001);
    addButtons(*body, caption1, caption2);
    const auto [width, height] = body->size();
    addLabel(*body, title, 35, {width * 0.5f, height - 40});
    // The message wraps 20 short of the body's width: on a body 500 wide its lines take at most
    // 480, which leaves 10 on either side.
    addLabel(*body, message, 30, {width * 0.5f, height - 130}, static_cast<int>(width) - 20);
    // Overshoots to 1.1, dips to 0.9 and settles, in 0.3 seconds altogether. The last step must
    // end at 1, or the body would stay resized.
    body->timeline().run(QelSequence::applySequence(QelScaleTo::applyScale(0.15f, 1.1f),
                                                    QelScaleTo::applyScale(0.1f, 0.9f),
                                                    QelScaleTo::applyScale(0.05f, 1), nullptr));
}

void AlertView::addBackground() {
    MenuItem* item = makeButton("alertbg.png", "alertbg.png", [this](MenuItem&) { blank(); });
    item->setPosition(engine::windowSize().centre());
    // Each of the alert, the menu and the item is a window's centre from its parent's origin, so the dimmed picture
    // lies beyond the window's top right corner, and touches beside the body reach what is beneath.
    auto* menu = addedTo(this, engine::make<engine::Menu>(std::array{item}));
    menu->setTint({0, 0, 0});
    menu->setOpacity(0);
    menu->timeline().run(QelFadeTo::applyFade(0.1f, 150));
}

void AlertView::addButtons(engine::Node& body, const char* caption1, const char* caption2) {
    // The handlers hold a plain this, so the buttons must not outlive the alert, whose descendants
    // they are through the menu and the body.
    MenuItem* button1 = makeButton("alert_button1.png", "alert_button1_down.png",
                                   [this](MenuItem& sender) { button1Callback(&sender); });
    MenuItem* button2 = makeButton("alert_button2.png", "alert_button2_down.png",
                                   [this](MenuItem& sender) { button2Callback(&sender); });
    addLabel(*button1, caption1, 40, button2->size().centre() + Point{-10, 10});
    addLabel(*button2, caption2, 40, button1->size().centre() + Point{10, 10});

    // The row is placed from the body's lower edge: with a button 80 high, y is 40 + 16 = 56.
    auto* menu = addedTo(&body, engine::make<engine::Menu>(std::array{button1, button2}),
                         {body.size().centre().x, button1->size().centre().y + 16});
    menu->setOpacity(180);
    menu->alignInRow(7);
}

void AlertView::answer(Selector selector) {
    // exchange sets the flag and returns its old value, so the first call goes on and later ones
    // are dropped.
    if (std::exchange(answered, true))
        return;
    // target is read when the action runs, not now, so it must still be valid then. It is both the
    // object called and the argument.
    engine::Action* tellTarget =
        engine::actions::call([this, selector](engine::Node&) { std::invoke(selector, target, target); });
    timeline().run(
        QelSequence::applySequence(tellTarget, QelCallFunc::create(this, &AlertView::cleanUpCallback), nullptr));
}
