#include "tests/support/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <future>

std::unique_ptr<engine::Audio> openMixer(const engine::Path& assets, engine::Loader& loader, const char* driver) {
    SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
    return engine::openAudio(assets, loader);
}

bool mixerSounds() {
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
