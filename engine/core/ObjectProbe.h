#pragma once

#include <cstddef>

namespace engine {

// What a test asks of the reference-counted objects, beyond what the game asks of them. The game includes none of it.

// How many Objects live now.
std::size_t liveObjects();

} // namespace engine
