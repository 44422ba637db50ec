#pragma once

#include "engine/core/Geometry.h"

namespace engine {

// The canvas, stretched to fit the drawing surface exactly.
struct View {
    Size surface; // pixels
    Size canvas;  // points

    // Pixels count from the surface's top left.
    Point toCanvas(Point pixel) const {
        return {pixel.x * canvas.width / surface.width, canvas.height - pixel.y * canvas.height / surface.height};
    }
};

} // namespace engine
