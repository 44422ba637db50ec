#pragma once

#include "engine/render/Image.h"

namespace engine {

// What of a picture has to be drawn, and how. A diagonal road is mostly transparent corners, and a background needs
// no blending; on a software renderer both decide the cost of a frame.
struct Coverage {
    bool opaque = false;

    // A convex polygon around every pixel that shows, in pixels from the bottom left; empty if none does.
    std::vector<Point> outline;

    static Coverage of(const Image& image);
};

} // namespace engine
