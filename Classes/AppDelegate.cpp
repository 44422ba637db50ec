#include "Classes/AppDelegate.h"

#include "Classes/screens/SplashActivity.h"
#include "Classes/screens/sceneOfLevel.h"
#include "Classes/shell/GoogleAnalytics.h"
#include "Classes/shell/SoundState.h"
#include "Classes/shell/demoClass.h"
#include "Classes/toolkit/QelSound.h"

const engine::Product velmoraProduct{
    .title = "Velmora",
    .name = "velmora",
    .version = VELMORA_VERSION,
    .windowSize = designSize,
    .description = "Drive each car to the parking zone of its own colour. Click a car that faces the\n"
                   "empty place to drive it there. Escape goes back to the title.",
};

namespace {

// The sounds are few and small enough to decode in the background while the splash waits, so no later frame has to.
// The AAC clips are decoded from the start too, but wait on disk until the screen that plays one holds it. The pictures
// come with the screens, of which each has those preloaded that the screens one step from it show (Screen.h).
void preloadAssets() {
    engine::Engine& engine = engine::Engine::current();
    for (const std::string& name : engine::fileNames(engine.assets, ".mp3"))
        (name == backgroundMusic ? QelSound::applyPreloadMusic : QelSound::preloadEffect)(name.c_str());
    engine.fonts.preload();
}

} // namespace

bool AppDelegate::launch() {
    engine::Engine::current().view.canvas = designSize;
    GoogleAnalytics::setTrackerWithTrackingId(VELMORA_TRACKING_ID);

    engine::Settings& settings = engine::host().settings();
    settings.setFloat(scaleRatioKey, 1);
    settings.flush();
    settings.setBool(bannerAtBottomKey, true);
    settings.flush();

    engine::director().replace(SplashActivity::scene());
    preloadAssets();
    return true;
}

void AppDelegate::enterBackground() {
    engine::director().setAnimating(false);
    QelSound::pauseMusic();
    QelSound::pauseAllEffects();
}

void AppDelegate::enterForeground() {
    engine::director().setAnimating(true);
    QelSound::resumeMusic();
    QelSound::resumeAllEffects();
}

void surfaceCreated(engine::Size pixels) {
    engine::Engine& engine = engine::Engine::current();
    engine.setSurfaceSize(pixels);
    if (engine.launched())
        engine.restoreSurface();
    else
        engine.launch(std::make_unique<AppDelegate>());
}
