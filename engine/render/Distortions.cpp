#include "engine/render/Distortions.h"

#include "engine/core/Noise.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace engine::distortions {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The strength of a motion that has to set in and die down, or the picture would jump at both ends.
float swell(float progress) {
    return std::clamp(10 * std::min(progress, 1 - progress), 0.f, 1.f);
}

// The angle of a travelling wave, at a place that is this many wavelengths along its way.
float phase(float progress, unsigned cycles, float wavelengths = 0) {
    return 2 * pi * (progress * static_cast<float>(cycles) - wavelengths);
}

// A point on a wave of this height. Perspective hardly shows a wave right under the eye, so its crest also leans up
// the picture, and one flank is shaded.
Spot onWave(Point point, float height, float angle) {
    const float steepness = std::min(std::abs(height) / 40, 1.f);
    const float lift = height * std::sin(angle);
    return {point + Point{0, lift / 4}, lift, 1 - 0.2f * steepness * (1 + std::cos(angle))};
}

// A point on waves that cross the picture diagonally.
Spot onSea(const Capture& picture, Point point, float progress, unsigned cycles, float amplitude) {
    return onWave(point, amplitude * swell(progress), phase(progress, cycles, dot(picture.fractionsOf(point), {1, 1})));
}

// 1 at the centre of a circle, falling to 0 at its rim and staying so beyond.
float closeness(Point point, Point centre, float radius) {
    const float distance = length(point - centre);
    return distance < radius ? 1 - distance / radius : 0;
}

// Another in every frame, but the same while time stands still.
std::uint64_t seedOfMoment(float progress) {
    return std::bit_cast<std::uint32_t>(progress);
}

Pose jolt(Noise noise, int range, bool inDepth) {
    const auto stray = [&] { return noise.between(-1, 1) * static_cast<float>(range); };
    return {.shift = {stray(), stray()}, .degrees = stray() / 2, .lift = inDepth ? stray() : 0};
}

// Where a number goes in a random order of all below `count`. Each round pairs the numbers off and swaps some of the
// pairs, so no two ever meet, and the order needs no storage.
unsigned shuffled(unsigned number, unsigned count, unsigned seed) {
    for (unsigned round = 0; round < 16; ++round) {
        Noise noise(seed, round);
        const auto partner = static_cast<unsigned>((noise.below(count) + count - number) % count);
        if (Noise(noise.below(UINT64_MAX), std::max(number, partner)).below(2))
            number = partner;
    }
    return number;
}

// 1 and -1 by turns, like the squares of a chessboard.
float alternating(const Tile& tile) {
    return (tile.column + tile.row) % 2 ? -1 : 1;
}

void split(const Capture& picture, Grid strips, Point shift) {
    picture.tiles(strips, [&](const Tile& tile) { return Pose{.shift = shift * alternating(tile)}; });
}

// The unit vector at right angles to an axis, on the side that comes up first.
Point across(Axis axis, const Rect& area) {
    if (axis == Axis::diagonal)
        return Point{area.height, -area.width} * (1 / length({area.width, area.height}));
    return axis == Axis::vertical ? Point{1, 0} : Point{0, 1};
}

// Of a length that makes the way across a unit square 1.
Point directionOf(Sweep sweep) {
    const Point upwards = sweep == Sweep::up || sweep == Sweep::down ? Point{0, 1} : Point{0.5f, 0.5f};
    return sweep == Sweep::up || sweep == Sweep::toTopRight ? upwards : upwards * -1;
}

} // namespace

void shake(const Capture& picture, float progress, Grid grid, int range, bool inDepth) {
    picture.mesh(grid, [&](Point point) {
        const Pose pose = jolt({seedOfMoment(progress), std::bit_cast<std::uint64_t>(point)}, range, inDepth);
        return Spot{point + pose.shift, pose.lift};
    });
}

void billow(const Capture& picture, float progress, Grid grid, unsigned cycles, float amplitude) {
    picture.mesh(grid, [&](Point point) { return onSea(picture, point, progress, cycles, amplitude); });
}

void ripple(const Capture& picture, float progress, Grid grid, Point centre, float radius, unsigned cycles,
            float amplitude) {
    constexpr float rings = 3;
    picture.mesh(grid, [&](Point point) {
        const float near = closeness(point, centre, radius);
        return onWave(point, amplitude * swell(progress) * near, phase(progress, cycles, rings * (1 - near)));
    });
}

// The rim stays where it is, like that of a bowl.
void wobble(const Capture& picture, float progress, Grid grid, unsigned cycles, float amplitude) {
    picture.mesh(grid, [&](Point point) {
        const auto [x, y] = picture.fractionsOf(point);
        const Point flow{std::sin(phase(progress, cycles, x + y)), std::cos(phase(progress, cycles, x - y))};
        return Spot{point + flow * (amplitude * swell(progress) * std::sin(pi * x) * std::sin(pi * y))};
    });
}

void wave(const Capture& picture, float progress, Grid grid, unsigned cycles, float amplitude, bool sideways,
          bool upAndDown) {
    const auto swing = [&](float fraction) {
        return amplitude * swell(progress) * std::sin(phase(progress, cycles, 1.5f * fraction));
    };
    picture.mesh(grid, [&](Point point) {
        const auto [x, y] = picture.fractionsOf(point);
        return Spot{point + Point{sideways ? swing(y) : 0, upAndDown ? swing(x) : 0}};
    });
}

void twirl(const Capture& picture, float progress, Grid grid, Point centre, unsigned cycles, float radiansAtCentre) {
    const float reach = std::max(picture.area().width, picture.area().height) / 2;
    const float degrees = radiansAtCentre / radians(1) * std::sin(phase(progress, cycles));
    picture.mesh(grid, [&](Point point) {
        const float near = closeness(point, centre, reach);
        return Spot{Transform::place(centre, centre, {1, 1}, degrees * near * near)(point)};
    });
}

// To twice the size in the middle, which is as far as it goes without folding over at the rim.
void magnify(const Capture& picture, float progress, Grid grid, Point centre, float radius) {
    picture.mesh(grid, [&](Point point) {
        return Spot{lerp(centre, point, 1 + swell(progress) * closeness(point, centre, radius))};
    });
}

void flip(const Capture& picture, float progress, Axis axis) {
    const Point side = across(axis, picture.area());
    const float cosine = std::cos(pi * progress);
    const float sine = std::sin(pi * progress);
    picture.mesh({1, 1}, [&](Point point) {
        const float arm = dot(point - picture.area().centre(), side);
        return Spot{point + side * (arm * (cosine - 1)), arm * sine, 1 - 0.4f * sine * sine};
    });
}

void shakeTiles(const Capture& picture, float progress, Grid grid, int range, bool inDepth) {
    picture.tiles(grid, [&](const Tile& tile) { return jolt({seedOfMoment(progress), tile.number}, range, inDepth); });
}

// One moment of a shake, held.
void shatterTiles(const Capture& picture, float /*progress*/, Grid grid, int range, bool inDepth) {
    shakeTiles(picture, 0, grid, range, inDepth);
}

void shuffleTiles(const Capture& picture, float progress, Grid grid, unsigned seed) {
    picture.tiles(grid, [&](const Tile& tile) {
        const Tile goal = picture.tile(grid, shuffled(tile.number, grid.count(), seed));
        return Pose{.shift = (goal.rect.centre() - tile.rect.centre()) * progress};
    });
}

void waveTiles(const Capture& picture, float progress, Grid grid, unsigned cycles, float amplitude) {
    picture.tiles(grid, [&](const Tile& tile) {
        const Spot spot = onSea(picture, tile.rect.centre(), progress, cycles, amplitude);
        return Pose{.lift = spot.lift, .light = spot.light};
    });
}

// In each jump half of the tiles rise, and the others sink into shade; in the next they change parts.
void jumpTiles(const Capture& picture, float progress, Grid grid, unsigned jumps, float amplitude) {
    const float height = amplitude * std::sin(phase(progress, jumps) / 2);
    picture.tiles(grid, [&](const Tile& tile) {
        const float lift = height * alternating(tile);
        return Pose{.lift = lift, .light = std::clamp(1 + lift / 150, 0.6f, 1.f)};
    });
}

void fadeTiles(const Capture& picture, float progress, Grid grid, Sweep sweep) {
    constexpr float band = 0.4f; // the share of the way on which tiles are fading at one time
    const float front = progress * (1 + band);
    picture.tiles(grid, [&](const Tile& tile) {
        const float place = 0.5f + dot(picture.fractionsOf(tile.rect.centre()) - Point{0.5f, 0.5f}, directionOf(sweep));
        const float left = std::clamp(1 - (front - place) / band, 0.f, 1.f);
        return Pose{.scale = left, .opacity = std::min(2 * left, 1.f)};
    });
}

void turnOffTiles(const Capture& picture, float progress, Grid grid) {
    const float gone = std::round(progress * static_cast<float>(grid.count()));
    picture.tiles(grid, [&](const Tile& tile) {
        return Pose{.opacity = static_cast<float>(shuffled(tile.number, grid.count(), 0)) < gone ? 0.f : 1.f};
    });
}

void splitRows(const Capture& picture, float progress, unsigned rows) {
    split(picture, {1, rows}, {-picture.canvas().width * progress, 0});
}

void splitColumns(const Capture& picture, float progress, unsigned columns) {
    split(picture, {columns, 1}, {0, picture.canvas().height * progress});
}

} // namespace engine::distortions
