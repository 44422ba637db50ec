/*
 * Supplies the geometry that needs the maths library: overlap, angles, and affine maps kept as two
 * axes and an origin. inverse() builds on preimage(), so both give nothing for the same flattened
 * maps.
 */
#include "engine/core/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Rect intersection(const Rect& a, const Rect& b) {
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    // Clamped at 0, so that rectangles apart give an empty one: spans 0 to 10 and 20 to 30 give x
    // 20 and width max(0, 10 - 20) = 0.
    return {x, y, std::max(0.f, std::min(a.right(), b.right()) - x), std::max(0.f, std::min(a.top(), b.top()) - y)};
}

float length(Point vector) {
    return std::hypot(vector.x, vector.y);
}

float radians(float degrees) {
    return degrees * (std::numbers::pi_v<float> / 180);
}

Point lerp(Point from, Point to, float progress) {
    return {std::lerp(from.x, to.x, progress), std::lerp(from.y, to.y, progress)};
}

Transform Transform::place(Point pivot, Point position, Point scale, float degrees) {
    const float cosine = std::cos(radians(degrees));
    const float sine = std::sin(radians(degrees));
    // Clockwise with y up: 90 degrees turns (1, 0) into (0, -1). The origin comes after the axes,
    // as it depends on where they send the pivot.
    Transform result{Point{cosine, -sine} * scale.x, Point{sine, cosine} * scale.y, {}};
    result.origin = position - result.direction(pivot);
    return result;
}

Rect Transform::bounds(const Rect& rect) const {
    const Point corner = (*this)({rect.x, rect.y});
    const Point across = xAxis * rect.width;
    const Point up = yAxis * rect.height;
    // Only edges that point left or down move the lower corner: with xAxis (-1, 0) and width 10,
    // the bounds start 10 to the left and are still 10 wide.
    return {corner.x + std::min(across.x, 0.f) + std::min(up.x, 0.f),
            corner.y + std::min(across.y, 0.f) + std::min(up.y, 0.f), std::abs(across.x) + std::abs(up.x),
            std::abs(across.y) + std::abs(up.y)};
}

std::optional<Point> Transform::preimage(Point p) const {
    const float determinant = xAxis.x * yAxis.y - xAxis.y * yAxis.x;
    // Turns away subnormal, infinite and NaN determinants as well as zero.
    if (!std::isnormal(determinant))
        return std::nullopt;
    const Point d = p - origin;
    return Point{(d.x * yAxis.y - d.y * yAxis.x) / determinant, (d.y * xAxis.x - d.x * xAxis.y) / determinant};
}

std::optional<Transform> Transform::inverse() const {
    const Transform linear{xAxis, yAxis, {}};
    const auto across = linear.preimage({1, 0});
    const auto up = linear.preimage({0, 1});
    if (!across || !up)
        return std::nullopt;
    // Undoes the shift first and the axes second, the reverse of how the map applies them.
    return Transform{*across, *up, {}} * shift(origin * -1);
}

} // namespace engine
