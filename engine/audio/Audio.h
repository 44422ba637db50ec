#pragma once

#include <string>

namespace engine {

// One piece of music and any number of effects, by asset name. Volumes go from 0 to 1, and apply to what is already
// playing, too. This base class is what there is without an audio device: it keeps the volumes and is silent.
class Audio {
public:
    using EffectId = unsigned; // never 0 for an effect that plays

    virtual ~Audio() = default;

    virtual void preloadMusic(const std::string& /*name*/) {}
    virtual void playMusic(const std::string& /*name*/, bool /*loop*/) {}
    virtual void stopMusic(bool /*releaseData*/) {}
    virtual void setMusicPaused(bool /*paused*/) {}
    virtual void rewindMusic() {}
    virtual bool musicLoaded() const { return false; }
    virtual bool musicPlaying() const { return false; }

    virtual void preloadEffect(const std::string& /*name*/) {}
    virtual void unloadEffect(const std::string& /*name*/) {}
    virtual EffectId playEffect(const std::string& /*name*/, bool /*loop*/) { return 0; }
    virtual void setEffectPaused(EffectId /*effect*/, bool /*paused*/) {}
    virtual void stopEffect(EffectId /*effect*/) {}
    virtual void setAllEffectsPaused(bool /*paused*/) {}
    virtual void stopAllEffects() {}

    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    void setMusicVolume(float volume) { setVolume(musicVolume_, volume); }
    void setEffectsVolume(float volume) { setVolume(effectsVolume_, volume); }

protected:
    virtual void volumesChanged() {}

private:
    void setVolume(float& which, float volume) {
        which = volume > 1 ? 1 : volume > 0 ? volume : 0;
        volumesChanged();
    }

    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

} // namespace engine
