#pragma once

#include "engine/audio/Audio.h"

#include <cstddef>

namespace engine {

// What a test asks of the audio that openAudio() gives, beyond what the game asks of it. The game includes none of it.

// Waits until the device is open, or has failed to open, and then until every sound asked of `audio` so far is decoded,
// or has failed; at once for audio of another kind.
void awaitDecoded(Audio& audio);

// The bytes of the decoded samples that `audio` holds in memory now; 0 for audio of another kind.
std::size_t heldSampleBytes(Audio& audio);

} // namespace engine
