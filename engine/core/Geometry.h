#pragma once

#include <array>
#include <limits>
#include <optional>

// Canvas geometry: points, with the origin at the bottom left and y up.
namespace engine {

struct Point {
    float x = 0, y = 0;

    friend constexpr bool operator==(Point, Point) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, float factor) { return {a.x * factor, a.y * factor}; }
};

// A point that no rectangle contains.
inline constexpr Point nowhere{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

struct Size {
    float width = 0, height = 0;

    constexpr Point centre() const { return {width * 0.5f, height * 0.5f}; }
    friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static constexpr Rect of(Size size) { return {0, 0, size.width, size.height}; }

    constexpr float right() const { return x + width; }
    constexpr float top() const { return y + height; }
    constexpr Size size() const { return {width, height}; }
    constexpr Point centre() const { return Point{x, y} + size().centre(); }
    constexpr bool empty() const { return !(width > 0 && height > 0); }

    // Counter-clockwise from the bottom left.
    constexpr std::array<Point, 4> corners() const { return {{{x, y}, {right(), y}, {right(), top()}, {x, top()}}}; }

    // Edges included; an empty rectangle contains nothing.
    constexpr bool contains(Point p) const {
        return !empty() && p.x >= x && p.x <= right() && p.y >= y && p.y <= top();
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

Rect intersection(const Rect& a, const Rect& b);

constexpr float dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}

float length(Point vector);

float radians(float degrees);

// Exact at both ends, and goes on beyond them.
Point lerp(Point from, Point to, float progress);

// An affine map: a point (x, y) goes to origin + x * xAxis + y * yAxis.
struct Transform {
    Point xAxis{1, 0}, yAxis{0, 1}, origin;

    static constexpr Transform shift(Point offset) { return {{1, 0}, {0, 1}, offset}; }

    // Scales and turns (degrees, clockwise) about `pivot`, then puts the pivot at `position`.
    static Transform place(Point pivot, Point position, Point scale, float degrees);

    constexpr Point operator()(Point p) const { return origin + direction(p); }
    constexpr Point direction(Point p) const { return xAxis * p.x + yAxis * p.y; }

    // The upright rectangle around the image of `rect`.
    Rect bounds(const Rect& rect) const;

    // The point that goes to `p`; there is none if the map flattens the plane.
    std::optional<Point> preimage(Point p) const;
    std::optional<Transform> inverse() const;

    friend constexpr bool operator==(const Transform&, const Transform&) = default;

    // First `inner`, then `outer`.
    friend constexpr Transform operator*(const Transform& outer, const Transform& inner) {
        return {outer.direction(inner.xAxis), outer.direction(inner.yAxis), outer(inner.origin)};
    }
};

} // namespace engine
