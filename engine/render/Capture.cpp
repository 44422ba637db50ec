/*
 * Turns points of a captured picture into vertices: a tile's pose moves its corners, then each is
 * projected from an eye above the area's centre and placed on the canvas.
 */
#include "engine/render/Capture.h"

#include <cmath>

namespace engine {

Point Capture::fractionsOf(Point point) const {
    return {(point.x - area_.x) / area_.width, (point.y - area_.y) / area_.height};
}

Tile Capture::tile(Grid grid, unsigned number) const {
    // Lines lie on sixteenths of a point. Sums of those are exact, so neighbours share their corners to the last bit.
    const auto line = [](float extent, unsigned index, unsigned count) {
        // A width of 100 in 3 columns has its inner lines at 33.3125 and 66.6875, so tiles can
        // differ slightly in size.
        return std::round(16 * extent * static_cast<float>(index) / static_cast<float>(count)) / 16;
    };
    const auto knot = [&](unsigned column, unsigned row) {
        return Point{area_.x + line(area_.width, column, grid.columns), area_.y + line(area_.height, row, grid.rows)};
    };
    const unsigned column = number % grid.columns;
    const unsigned row = number / grid.columns;
    const Point low = knot(column, row);
    const Point high = knot(column + 1, row + 1);
    return {column, row, number, {low.x, low.y, high.x - low.x, high.y - low.y}};
}

Vertex Capture::vertex(Point point, const Spot& spot) const {
    constexpr float nearest = 0.1f; // nothing gets behind the eye
    // A lift of half the eye height gives a depth of 0.5, which puts the point twice as far from
    // the centre.
    const float depth = std::max(nearest, 1 - spot.lift / eyeHeight_);
    // The grey already includes the opacity, so a fading spot sinks in all four channels.
    const std::uint8_t grey = channelOf(spot.light * spot.opacity);
    return {placement_(lerp(area_.centre(), spot.position, 1 / depth)),
            texture_.coordinatesOf(point),
            {grey, grey, grey, channelOf(spot.opacity)},
            depth};
}

void Capture::draw(const Tile& tile, const Pose& pose) const {
    if (pose.opacity <= 0)
        return;
    const Point centre = tile.rect.centre();
    const Transform posed = Transform::place(centre, centre + pose.shift, {pose.scale, pose.scale}, pose.degrees);
    // Shift, scale and turn happen in the picture's plane, before vertex() applies perspective.
    polygon(tile.rect.corners(), [&](Point point) { return Spot{posed(point), pose.lift, pose.light, pose.opacity}; });
}

} // namespace engine
