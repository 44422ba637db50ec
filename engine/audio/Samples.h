#pragma once

#include "engine/audio/decoder/Protocol.h"

#include <cstdint>
#include <vector>

namespace engine {

inline constexpr int sampleRate = decoderProtocol::sampleRate;

// Stereo at sampleRate, left and right in turn.
using Samples = std::vector<std::int16_t>;

} // namespace engine
