#pragma once

#include "engine/core/Files.h"

#include <cstdint>
#include <vector>

namespace engine {

inline constexpr int sampleRate = 44100;

// Stereo at sampleRate, left and right in turn.
using Samples = std::vector<std::int16_t>;

// A whole MP3 or AAC file. Empty, with one line in the log, if it can't be read. Any thread may call this.
Samples decodeSound(const Path& file);

} // namespace engine
