/*
 * Shows two pictures and waits for the player. A release is converted to the layer's own space
 * before the hit test; on the play picture it starts the music, sets its volume to 0.2 and
 * replaces the scene with the title. The back key goes to the Java activity, not to another
 * screen.
 */
#include "Classes/screens/SplashActivity.h"

#include "Classes/screens/HelloWorld.h"
#include "Classes/shell/SoundState.h"
#include "Classes/shell/demoClass.h"
#include "Classes/toolkit/QelSound.h"

namespace {

constexpr const char* splashPicture = SplashActivity::pictures[0];
constexpr const char* playPicture = SplashActivity::pictures[1];

} // namespace

void SplashActivity::addPictures(Pictures& pictures) {
    // The parameter hides the member of the same name, so the array needs its class name here.
    pictures.insert(pictures.end(), SplashActivity::pictures.begin(), SplashActivity::pictures.end());
}

void SplashActivity::addPicturesAhead(Pictures& pictures) {
    // The title's own pictures come first because the cache preloads in list order.
    HelloWorld::addPictures(pictures);
    HelloWorld::addPicturesAhead(pictures);
}

bool SplashActivity::buildscreen() {
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    demoClass::QelPromotion_HideMoreButton();
    splashSprite = addPicture(this, splashPicture, canvasCentre);
    playSprite = addPicture(this, playPicture, {398, 236});
    return true;
}

void SplashActivity::touchEnded(const engine::Touch& touch) {
    touchLocation = locationIn(this, touch);
    if (playSprite->bounds().contains(touchLocation)) {
        QelSound::playMusic(backgroundMusic, true);
        QelSound::applyMusicVolume(0.2f);
        engine::director().replace(HelloWorld::scene());
        engine::logDebug("method called");
    }
    engine::logDebug("ccp(POSX*%2.0f,POSY*%2.0f)", touchLocation.x, touchLocation.y);
}

void SplashActivity::backKeyPressed() {
    demoClass::getInstance();
}
