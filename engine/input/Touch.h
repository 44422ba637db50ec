#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>

namespace engine {

struct Touch {
    std::int64_t finger = 0;
    Point location; // on the canvas
};

enum class TouchPhase { began, moved, ended, cancelled };

// How a layer that takes touches one at a time stands among the others.
struct ClaimRule {
    int priority = 0;      // the lowest is asked first; among equals, the one on top
    bool swallows = false; // whether a touch that it claims is kept from all who come after it
};

} // namespace engine
