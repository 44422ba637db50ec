#include "Classes/AppDelegate.h"

#include "Classes/screens/SplashActivity.h"
#include "Classes/screens/sceneOfLevel.h"
#include "Classes/shell/GoogleAnalytics.h"
#include "Classes/shell/SoundState.h"
#include "Classes/shell/demoClass.h"
#include "Classes/toolkit/QelSound.h"

#include <usage.h>

const engine::Product velmoraProduct{
    .title = "Velmora",
    .name = "velmora",
    .version = VELMORA_VERSION,
    .windowSize = designSize,
    .usage = usage,
    .firstPictures = SplashActivity::pictures,
};

namespace {

// The music and the button click, which every screen plays, are made ready while the splash waits. Each other sound
// is held by the screens that play it while they run (QelEffectHold): an MP3 decodes in a millisecond or two, and the
// AAC clips, decoded from the start, wait on disk. The pictures come with the screens, of which each has those
// preloaded that the screens one step from it show (Screen.h).
void preloadAssets() {
    QelSound::applyPreloadMusic(backgroundMusic);
    QelSound::preloadEffect(buttonClick);
    engine::Engine::current().fonts.preload();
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
