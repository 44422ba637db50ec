#pragma once

#include "engine/render/TextureCache.h"

#include <cstddef>

namespace engine {

// What a test asks of the drawing, beyond what the game asks of it. The game includes none of it.

// The textures, framebuffers, buffers and programs that the GlRenderer of this process hold in the current context.
std::size_t liveGlObjects();

// How many pictures the cache's get() has had to decode, or to wait for, as they were asked for: each time a frame that
// no preload spared.
std::size_t decodesAwaited(const TextureCache& cache);

} // namespace engine
