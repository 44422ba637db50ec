#pragma once

#include "engine/Engine.h"

#include <memory>
#include <string>

// Music and effects. It knows nothing of muting: the game mutes by setting the volumes.
struct QelSound {
    static void applyPreloadMusic(const char* file) { engine::audio().preloadMusic(file); }
    static void playMusic(const char* file, bool loop = false) { engine::audio().playMusic(file, loop); }
    static void stopMusic(bool releaseData = false) { engine::audio().stopMusic(releaseData); }
    static void pauseMusic() { engine::audio().setMusicPaused(true); }
    static void resumeMusic() { engine::audio().setMusicPaused(false); }
    static void rewindMusic() { engine::audio().rewindMusic(); }
    static bool checkPlayMusic() { return engine::audio().musicLoaded(); }
    static bool checkMusicPlaying() { return engine::audio().musicPlaying(); }

    static float fetchMusicVolume() { return engine::audio().musicVolume(); }
    static void applyMusicVolume(float volume) { engine::audio().setMusicVolume(volume); }
    static float fetchEffectsVolume() { return engine::audio().effectsVolume(); }
    static void applyEffectsVolume(float volume) { engine::audio().setEffectsVolume(volume); }

    static unsigned playEffect(const char* file, bool loop = false) { return engine::audio().playEffect(file, loop); }
    static void pauseEffect(unsigned effect) { engine::audio().setEffectPaused(effect, true); }
    static void resumeEffect(unsigned effect) { engine::audio().setEffectPaused(effect, false); }
    static void stopEffect(unsigned effect) { engine::audio().stopEffect(effect); }
    static void pauseAllEffects() { engine::audio().setAllEffectsPaused(true); }
    static void resumeAllEffects() { engine::audio().setAllEffectsPaused(false); }
    static void stopAllEffects() { engine::audio().stopAllEffects(); }
    static void preloadEffect(const char* file) { engine::audio().preloadEffect(file); }
    static void unloadEffect(const char* file) { engine::audio().unloadEffect(file); }
};

// Keeps an effect's samples in memory for as long as it lives, so that the effect plays at its moment. Holds of the
// same file share them, and the last to go lets them go; what plays them then plays to its end.
class QelEffectHold {
public:
    explicit QelEffectHold(const char* file);

private:
    struct Held {
        Held(engine::Audio& audio, std::string file);
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held() { audio.unloadEffect(file); }

        engine::Audio& audio; // which outlives the engine, and so each scene
        std::string file;
    };

    std::shared_ptr<Held> held_;
};
