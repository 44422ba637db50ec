#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Loader.h"

#include <memory>

namespace engine {

// Plays the sounds of an assets folder on the default device; in silence, if there is none. The device is the
// loader's to open, and what acts on the mixer before then waits for it.
std::unique_ptr<Audio> openAudio(const Path& assets, Loader& loader);

} // namespace engine
