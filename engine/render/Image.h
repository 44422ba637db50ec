#pragma once

#include "engine/core/Color.h"
#include "engine/core/Files.h"
#include "engine/core/Geometry.h"

#include <vector>

namespace engine {

// Pixels in memory: premultiplied, the top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<Color> pixels;

    Image() = default;
    Image(int width, int height, Color fill = {0, 0, 0, 0})
        : width(width), height(height), pixels(index(0, height), fill) {}

    bool empty() const { return pixels.empty(); }
    Size size() const { return {static_cast<float>(width), static_cast<float>(height)}; }

    Color& at(int x, int y) { return pixels[index(x, y)]; }
    Color at(int x, int y) const { return pixels[index(x, y)]; }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

// Empty, with one line in the log, if the file can't be read.
Image loadPng(const Path& file);

} // namespace engine
