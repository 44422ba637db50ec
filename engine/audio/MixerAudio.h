#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Loader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace engine {

// Plays the sounds of an assets folder on the default device; in silence, if there is none. The loader opens the
// device; the sounds are decoded on threads of their own, and no call waits for either. All the AAC clips of the folder
// are decoded from the start, so a host opens this before its window; until one is asked for, its samples wait in a
// file of `storeFolder` (ClipStore), or in memory if they can't. The music is streamed as it plays; the effects are
// played from their samples, on 16 channels.
std::unique_ptr<Audio> openAudio(const Path& assets, Loader& loader, const Path& storeFolder);

// Waits until the device is open, or has failed to open, and then until every sound asked of `audio` so far is decoded,
// or has failed; at once for audio of another kind. For a test or a tool that must know what will be heard.
void awaitDecoded(Audio& audio);

// The bytes of the decoded samples that `audio` holds in memory now; 0 for audio of another kind. For a test.
std::size_t heldSampleBytes(Audio& audio);

// Sees each buffer that a device mixes, on the device's thread, once it is mixed; only those mixed wholly after the
// meter was set. Null for none. False if no device is open, so that it would see nothing.
using MixMeter = std::function<void(std::span<const std::int16_t>)>;
bool setMixMeter(MixMeter meter);

} // namespace engine
