#pragma once

#include "engine/actions/Action.h"
#include "engine/render/Texture.h"

#include <span>

namespace engine::actions {

// Has the sprite that runs it show each picture for `delay` seconds, and keep the last. For the time of a null
// picture the one before stays. Any other kind of node just waits.
Action* animate(float delay, std::span<Texture* const> pictures);

} // namespace engine::actions
