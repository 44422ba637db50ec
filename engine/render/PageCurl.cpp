#include "engine/render/PageCurl.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// The page lies flat up to a slanted fold, goes half way round a cylinder there, and comes back flat above itself.
struct Curl {
    Point outwards; // a unit vector, from the fold towards the corner
    float fold;     // how far that way the fold is
    float radius;

    float beyondFold(Point point) const { return dot(point, outwards) - fold; }

    Spot spotOf(Point point) const {
        const float beyond = beyondFold(point);
        const float angle = std::clamp(beyond / radius, 0.f, std::numbers::pi_v<float>);
        const float reach = radius * std::sin(angle) - std::abs(beyond - angle * radius);
        return {point + outwards * (reach - beyond), radius * (1 - std::cos(angle)),
                1 - 0.4f * std::pow(std::sin(angle), 2.f)};
    }

    // The part of a rectangle between two distances beyond the fold: of each side, the stretch that lies between
    // them. The places left over repeat the first corner, which draws nothing.
    std::array<Point, 8> strip(const Rect& rect, float near, float far) const {
        const std::array<Point, 4> corners = rect.corners();
        std::array<Point, 8> ends;
        std::size_t count = 0;
        for (std::size_t side = 0; side < corners.size(); ++side) {
            const Point start = corners[side];
            const Point end = corners[(side + 1) % corners.size()];
            const float a = beyondFold(start);
            const float b = beyondFold(end);
            if (std::max(a, b) > near && std::min(a, b) < far)
                for (const float distance : {a, b})
                    ends[count++] = lerp(start, end, (std::clamp(distance, near, far) - a) / (b - a));
        }
        std::fill(ends.begin() + static_cast<std::ptrdiff_t>(count), ends.end(), ends.front());
        return ends;
    }
};

} // namespace

void curlPage(const Capture& page, float progress) {
    const Rect& area = page.area();
    const float radius = area.width / 8;
    const float shadowWidth = 2.5f * radius;
    const float slant = radians(std::lerp(35.f, 10.f, progress));
    const Point outwards{std::cos(slant), -std::sin(slant)};
    const float firstFold = dot({area.right(), area.y}, outwards);
    const float lastFold = dot({area.x, area.top()}, outwards) - shadowWidth;
    const Curl curl{outwards, std::lerp(firstFold, lastFold, progress), radius};

    page.veil(curl.strip(area, 0, shadowWidth), [&](Point point) {
        const float strength = std::min(10 * progress, 0.7f);
        return Spot{.position = point, .light = 0, .opacity = strength * (1 - curl.beyondFold(point) / shadowWidth)};
    });

    // Strips along the fold, each as high as the one before or higher, so that it may be drawn over it.
    constexpr int facets = 24;
    constexpr float endless = std::numeric_limits<float>::infinity();
    const auto border = [&](int facet) {
        if (facet < 0 || facet > facets) // the two flat parts
            return facet < 0 ? -endless : endless;
        return radius * radians(180) * static_cast<float>(facet) / facets;
    };
    for (int facet = -1; facet <= facets; ++facet) {
        const auto strip = curl.strip(area, border(facet), border(facet + 1));
        page.polygon(strip, [&](Point point) { return curl.spotOf(point); });
        if (facet >= facets / 2) // the back, where the print only shows through the paper
            page.veil(strip, [&](Point point) {
                Spot paper = curl.spotOf(point);
                paper.opacity = 0.75f;
                return paper;
            });
    }
}

} // namespace engine
