/*
 * Runs a progress timer that swaps its sprite as the percentage passes from one state's range to
 * another's, and builds the upright one-state bar. States must be added before a percentage can
 * choose among them.
 */
#include "Classes/toolkit/QelProgressBar.h"

#include "engine/Engine.h"

void QelProgressTimerMulti::addState(float min, float max, const char* file, int opacity) {
    engine::Texture* picture = engine::textures().get(file);
    // The first sprite shown is separate from the stored image, so the opacity set below does not
    // touch it.
    if (states.empty())
        setSprite(engine::make<engine::Sprite>(picture));
    auto* image = engine::make<engine::Sprite>(picture);
    image->setOpacity(static_cast<std::uint8_t>(opacity));
    states.push_back({image, min, max});
}

void QelProgressTimerMulti::setPercentage(float percentage) {
    if (!states.empty() && !states[currentState].holds(percentage)) {
        // The loop has no break, so among overlapping ranges the last wins. With 0 to 50 current
        // and 50 to 100 next, 50 keeps the first and 51 changes.
        for (std::size_t key = 0; key < states.size(); ++key) {
            if (states[key].holds(percentage)) {
                currentState = key;
                setSprite(states[key].image.get());
            }
        }
    }
    // The qualified name is needed: unqualified, this would call itself.
    ProgressTimer::setPercentage(percentage);
}

QelProgressTimerMulti* QelProgressBar::addProgressBar(const char* file, float min, float max, float percentage,
                                                      engine::Point position) {
    auto* bar = new QelProgressTimerMulti;
    bar->retain(); // the caller's
    bar->setPosition(position);
    bar->addState(min, max, file);
    bar->setKind(engine::ProgressTimer::Kind::bar);
    bar->setRotation(90);
    bar->setBarChangeRate({1, 0});
    bar->setMidpoint({1, 1});
    bar->setPercentage(percentage);
    return bar;
}
