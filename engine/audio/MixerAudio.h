#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Loader.h"

#include <memory>

namespace engine {

// Plays the sounds of an assets folder on the default device; in silence, if there is none. The loader opens the
// device; the sounds are decoded on threads of their own, and no call waits for either. All the AAC clips of the folder
// are decoded from the start, so a host opens this before its window; until one is asked for, its samples wait in a
// file of `storeFolder` (ClipStore), or in memory if they can't. The music is streamed as it plays; the effects are
// played from their samples, on 16 channels.
std::unique_ptr<Audio> openAudio(const Path& assets, Loader& loader, const Path& storeFolder);

} // namespace engine
