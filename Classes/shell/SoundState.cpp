#include "Classes/shell/SoundState.h"

#include "Classes/toolkit/QelSound.h"

namespace {

void mute() {
    QelSound::applyMusicVolume(0);
    QelSound::applyEffectsVolume(0);
    soundon = tempsound = 1;
    engine::logDebug("temp==%d", tempsound);
}

void unmute() {
    QelSound::stopAllEffects(); // or what was started in silence would now be heard
    QelSound::playEffect(buttonClick);
    soundon = tempsound = 0;
    engine::logDebug("tempof==%d", tempsound);
    QelSound::applyMusicVolume(0.5f);
    QelSound::applyEffectsVolume(1);
}

} // namespace

void switchSound() {
    soundon == 0 ? mute() : unmute();
}
