/*
 * Shares one hold per effect file through a map of weak pointers, which finds a living hold
 * without prolonging its life.
 */
#include "Classes/toolkit/QelSound.h"

#include <map>
#include <utility>

QelEffectHold::Held::Held(engine::Audio& audio, std::string file) : audio(audio), file(std::move(file)) {
    // The parameter has been moved from, so the member is read.
    audio.preloadEffect(this->file);
}

QelEffectHold::QelEffectHold(const char* file) {
    static std::map<std::string, std::weak_ptr<Held>> holds; // the game thread's
    engine::Audio& audio = engine::audio();
    std::weak_ptr<Held>& hold = holds[file];
    held_ = hold.lock();
    // A hold on another Audio object is not reused; a new one takes its entry.
    if (!held_ || &held_->audio != &audio)
        hold = held_ = std::make_shared<Held>(audio, file);
}
