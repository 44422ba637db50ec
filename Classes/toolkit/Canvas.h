#pragma once

#include "engine/Engine.h"

// Everything is laid out on this canvas. The launch makes it the engine's window size, so all factors below are 1.
inline constexpr engine::Size designSize{768, 1024};

// The scale of a picture that is stretched like the canvas.
inline engine::Point canvasFactors() {
    const engine::Size window = engine::windowSize();
    return {window.width / designSize.width, window.height / designSize.height};
}

// The uniform scale of cars, labels and buttons.
inline float layoutScale() {
    const engine::Point factors = canvasFactors();
    return (factors.x + factors.y) * 0.5f;
}

// A design point, or a pair of scale factors, stretched like the canvas.
inline engine::Point stretched(engine::Point design) {
    const engine::Point factors = canvasFactors();
    return {design.x * factors.x, design.y * factors.y};
}
