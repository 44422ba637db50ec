#include "tests/support/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <future>

void useMixerDriver(const char* driver) {
    SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
}

std::unique_ptr<engine::Audio> openMixer(const engine::Path& assets, engine::Loader& loader, const char* driver) {
    useMixerDriver(driver);
    std::unique_ptr<engine::Audio> audio = engine::openAudio(assets, loader);
    audio->stopAllEffects(); // what acts on the mixer waits until it is open
    return audio;
}

bool mixerSounds() {
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0)
        return false; // not open, and would never mix
    struct Meter {
        int samplesLeft = 2 * 44100;
        bool heard = false;
        std::promise<void> done;
    } meter;
    Mix_SetPostMix(
        [](void* data, Uint8* bytes, int length) {
            Meter& m = *static_cast<Meter*>(data);
            if (m.samplesLeft <= 0)
                return;
            m.heard = m.heard || std::any_of(bytes, bytes + length, [](Uint8 byte) { return byte != 0; });
            if ((m.samplesLeft -= length / 2) <= 0)
                m.done.set_value();
        },
        &meter);
    meter.done.get_future().wait();
    Mix_SetPostMix(nullptr, nullptr);
    return meter.heard;
}
