#pragma once

#include "engine/Engine.h"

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
