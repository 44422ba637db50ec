#include "engine/render/Coverage.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Polygon = std::vector<Point>;

constexpr float filterReach = 1;       // linear filtering spreads a pixel's colour this far
constexpr float worthwhileCut = 0.02f; // of the area; less does not pay for another triangle
constexpr int degreesBetweenCuts = 5;

float area(const Polygon& polygon) {
    float twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point next = polygon[(i + 1) % polygon.size()];
        twice += polygon[i].x * next.y - polygon[i].y * next.x;
    }
    return twice / 2;
}

// The centres of the first and the last pixel that shows in each row.
std::vector<Point> rowEnds(const Image& image) {
    std::vector<Point> ends;
    for (int y = 0; y < image.height; ++y) {
        int first = 0;
        int last = image.width - 1;
        while (first <= last && image.at(first, y).alpha == 0)
            ++first;
        while (first < last && image.at(last, y).alpha == 0)
            --last;
        if (first <= last)
            for (const int x : {first, last})
                ends.push_back({static_cast<float>(x) + 0.5f, static_cast<float>(image.height - y) - 0.5f});
    }
    return ends;
}

// The part of the polygon that lies no further along `normal` than `limit`.
Polygon cut(const Polygon& polygon, Point normal, float limit) {
    Polygon kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point next = polygon[(i + 1) % polygon.size()];
        const float beyond = dot(polygon[i], normal) - limit;
        const float nextBeyond = dot(next, normal) - limit;
        if (beyond <= 0)
            kept.push_back(polygon[i]);
        if (beyond * nextBeyond < 0)
            kept.push_back(lerp(polygon[i], next, beyond / (beyond - nextBeyond)));
    }
    return kept;
}

// Starts from the whole picture, and makes the cut that saves most for as long as one is worthwhile.
Polygon outlineAround(const std::vector<Point>& points, Size size) {
    std::vector<std::pair<Point, float>> tangents;
    for (int degrees = 0; degrees < 360; degrees += degreesBetweenCuts) {
        const float angle = radians(static_cast<float>(degrees));
        const Point normal{std::cos(angle), std::sin(angle)};
        float limit = dot(points.front(), normal);
        for (const Point point : points)
            limit = std::max(limit, dot(point, normal));
        tangents.emplace_back(normal, limit + filterReach * (std::abs(normal.x) + std::abs(normal.y)));
    }

    Polygon outline{{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    while (true) {
        Polygon best = outline;
        for (const auto& [normal, limit] : tangents)
            if (Polygon candidate = cut(outline, normal, limit); area(candidate) < area(best))
                best = std::move(candidate);
        if (area(best) >= area(outline) * (1 - worthwhileCut))
            return outline;
        outline = std::move(best);
    }
}

} // namespace

Coverage Coverage::of(const Image& image) {
    const std::vector<Point> ends = rowEnds(image);
    if (ends.empty())
        return {};
    return {std::all_of(image.pixels.begin(), image.pixels.end(), [](Color pixel) { return pixel.alpha == 255; }),
            outlineAround(ends, image.size())};
}

} // namespace engine
