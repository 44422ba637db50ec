#pragma once

#include "engine/scene/Transition.h"

namespace engine::transitions {

void moveInFromBottom(Painter& painter, const Node& from, const Node& to, float progress);

} // namespace engine::transitions
