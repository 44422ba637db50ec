#pragma once

#include "engine/render/Painter.h"

#include <algorithm>

namespace engine {

// A division into equal cells. It always has one, and never more than a frame can afford.
struct Grid {
    static constexpr std::int64_t finest = 128;

    constexpr Grid(std::int64_t columns, std::int64_t rows) : columns(bounded(columns)), rows(bounded(rows)) {}

    constexpr unsigned count() const { return columns * rows; }

    const unsigned columns, rows;

private:
    static constexpr unsigned bounded(std::int64_t cells) {
        return static_cast<unsigned>(std::clamp<std::int64_t>(cells, 1, finest));
    }
};

// One cell of a grid over a picture. All three numbers count from the bottom left.
struct Tile {
    unsigned column, row, number;
    Rect rect;
};

// Where a point of a picture goes.
struct Spot {
    Point position;
    float lift = 0;  // towards the eye, in points
    float light = 1; // 0 is black
    float opacity = 1;
};

// What becomes of a tile. It scales and turns about its centre.
struct Pose {
    Point shift{};
    float scale = 1;
    float degrees = 0;
    float lift = 0;
    float light = 1;
    float opacity = 1;
};

// A part of a texture from Painter::captured, to be drawn bent or in pieces. It is seen in perspective, by an eye
// above its centre, and `placement` then takes it to the canvas.
class Capture {
public:
    Capture(Painter& painter, Texture& texture, const Rect& area, const Transform& placement = {})
        : painter_(painter), texture_(texture), area_(area), placement_(placement),
          eyeHeight_(length({area.width, area.height})) {}

    const Rect& area() const { return area_; }
    Size canvas() const { return painter_.canvas(); }

    // From (0, 0) at the area's bottom left to (1, 1) at its top right.
    Point fractionsOf(Point point) const;

    Tile tile(Grid grid, unsigned number) const;

    // Draws a convex part of the picture, each corner at spotOf(its point).
    template <std::size_t count, class SpotOf>
    void polygon(const std::array<Point, count>& corners, SpotOf spotOf) const {
        painter_.polygon(texture_, vertices(corners, spotOf));
    }

    // The same, with plain white in place of the picture.
    template <std::size_t count, class SpotOf>
    void veil(const std::array<Point, count>& corners, SpotOf spotOf) const {
        painter_.fill(vertices(corners, spotOf));
    }

    // Draws the picture in one piece, each knot of the grid at spotOf(its point).
    template <class SpotOf>
    void mesh(Grid grid, SpotOf spotOf) const {
        forEachTile(grid, [&](const Tile& tile) { polygon(tile.rect.corners(), spotOf); });
    }

    // Draws the picture cut along the grid, each tile in poseOf(the tile).
    template <class PoseOf>
    void tiles(Grid grid, PoseOf poseOf) const {
        forEachTile(grid, [&](const Tile& tile) { draw(tile, poseOf(tile)); });
    }

private:
    // From the edges inwards. There is no depth buffer, but a raised part can only hide what is further out.
    template <class Visitor>
    void forEachTile(Grid grid, Visitor visitor) const {
        const auto inwards = [](unsigned i, unsigned count) { return i % 2 ? count - 1 - i / 2 : i / 2; };
        for (unsigned row = 0; row < grid.rows; ++row)
            for (unsigned column = 0; column < grid.columns; ++column)
                visitor(tile(grid, inwards(row, grid.rows) * grid.columns + inwards(column, grid.columns)));
    }

    template <std::size_t count, class SpotOf>
    std::array<Vertex, count> vertices(const std::array<Point, count>& corners, SpotOf spotOf) const {
        std::array<Vertex, count> result;
        std::ranges::transform(corners, result.begin(), [&](Point point) { return vertex(point, spotOf(point)); });
        return result;
    }

    Vertex vertex(Point point, const Spot& spot) const;
    void draw(const Tile& tile, const Pose& pose) const;

    Painter& painter_;
    Texture& texture_;
    Rect area_;
    Transform placement_;
    float eyeHeight_;
};

} // namespace engine
