#pragma once

#include "engine/render/Capture.h"

namespace engine {

// Draws a page that is taken by its bottom right corner and turned to the left. At a progress of 1 it has left its
// area, and so has the shadow that it casts.
void curlPage(const Capture& page, float progress);

} // namespace engine
