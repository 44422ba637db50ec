/*
 * Forwards promotion, ad, sharing and back-key calls to Java methods by name, without checking
 * whether they succeed, and squeezes the running scene to make room for a banner. For the squeeze,
 * ScalePixels becomes a vertical scale, a Squeeze runs towards it, and the scale is stored in the
 * settings. Nothing is run or stored if there is no scene or the scale is already the goal.
 */
#include "Classes/shell/demoClass.h"

#include "Classes/shell/AndroidJNI.h"
#include "Classes/toolkit/QelActions.h"
#include "engine/Engine.h"

#include <cmath>

namespace {

constexpr float squeezeTime = 0.5f;

// The scale-to action of the banner squeeze, which tells where it takes the scene.
class Squeeze final : public engine::Action {
public:
    explicit Squeeze(float scale)
        : Action(squeezeTime), scale(scale), scaling_(QelScaleTo::applyScale(squeezeTime, 1, scale)) {}

    void seek(double time) override { scaling_->seek(time); }
    void stop() override {
        scaling_->stop();
        Action::stop();
    }

    const float scale; // vertical

private:
    void begin() override { scaling_->start(node()); }

    engine::Ref<engine::Action> scaling_;
};

void callMainActivity(const char* method) {
    engine::host().call({"velmora/app/Velmora", method, "()Lvelmora/app/Velmora;"}, nullptr);
}

} // namespace

void demoClass::getInstance() {
    callMainActivity("getInstance");
}

void demoClass::QelPromotion_ShowMoreButton() {
    callMainActivity("showMore");
}

void demoClass::QelPromotion_HideMoreButton() {
    callMainActivity("hideMore");
}

void demoClass::QelPromotion_ShowHomeScreenPopup(bool show) {
    callMainActivity(show ? "mainScreenTrue" : "mainScreenFalse");
}

// The activity's own, which the app's activity inherits.
void demoClass::ShowFullScreenAd() {
    engine::host().call({"velmora/engine/EngineActivity", "showInterstitialAd", "()V"}, nullptr);
}

void demoClass::Open_Share_Sheet() {
    engine::host().call(AndroidJNI::SaveImageAndroidJNI, screenshotFile);
}

void demoClass::ScaleMyView_Global() {
    engine::Scene* scene = engine::director().runningScene();
    if (!scene)
        return;
    engine::Settings& settings = engine::host().settings();
    // A report of 90 percent sets ScalePixels to 91, which gives 0.91 + 0.01 = 0.92.
    auto scale = static_cast<float>(static_cast<double>(ScalePixels / 100) + 0.01);
    // The anchor is the edge that stays put: with a banner at the bottom the scene shrinks towards
    // the top, otherwise towards the bottom.
    if (settings.getBool(bannerAtBottomKey)) {
        scene->setAnchor({0.5f, 1});
    } else {
        engine::logDebug("Scale :e %f", ScalePixels);
        scene->setAnchor({0.5f, 0});
        scale = std::abs(scale);
    }
    engine::logDebug("Scale : %f", scale);
    // Reports may come faster than a squeeze takes: the last one wins, from wherever the scene has got to.
    engine::Timeline& timeline = scene->timeline();
    // While a squeeze runs, its target is compared, not the scale reached so far, so a repeated
    // report does not restart it.
    const Squeeze* underWay = timeline.running<Squeeze>();
    if (scale == (underWay ? underWay->scale : scene->scale().y))
        return;
    timeline.stop(underWay);
    timeline.run(engine::make<Squeeze>(scale));
    settings.setFloat(scaleRatioKey, scale);
    settings.flush();
    engine::logDebug("Scale : %f", settings.getFloat(scaleRatioKey));
}
