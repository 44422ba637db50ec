#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Loader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace engine {

// Plays the sounds of an assets folder on the default device; in silence, if there is none. The device is the
// loader's to open, and what acts on the mix before then waits for it. The music is streamed as it plays; the effects
// are played from their samples, on 16 channels.
std::unique_ptr<Audio> openAudio(const Path& assets, Loader& loader);

// Sees each buffer that a device mixes, on the device's thread, once it is mixed; null for none. False if no device
// is open, so that it would see nothing.
using MixMeter = std::function<void(std::span<const std::int16_t>)>;
bool setMixMeter(MixMeter meter);

} // namespace engine
