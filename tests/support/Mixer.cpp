#include "tests/support/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <future>

void useMixerDriver(const char* driver) {
    SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
}

std::unique_ptr<engine::Audio> openMixer(const engine::Path& assets, engine::Loader& loader, const char* driver,
                                         const engine::Path& storeFolder) {
    useMixerDriver(driver);
    std::unique_ptr<engine::Audio> audio = engine::openAudio(assets, loader, storeFolder);
    loader.start();
    engine::awaitDecoded(*audio);
    return audio;
}

int mixerPeak() {
    struct Level {
        int samplesLeft = 2 * 44100;
        int peak = 0;
        std::promise<void> done;
    } level;
    const bool open = engine::setMixMeter([&level](std::span<const std::int16_t> samples) {
        if (level.samplesLeft <= 0)
            return;
        for (const std::int16_t sample : samples)
            level.peak = std::max(level.peak, std::abs(int{sample}));
        if ((level.samplesLeft -= static_cast<int>(samples.size())) <= 0)
            level.done.set_value();
    });
    if (open)
        level.done.get_future().wait();
    engine::setMixMeter(nullptr);
    return level.peak;
}

bool mixerSounds() {
    return mixerPeak() > 0;
}
