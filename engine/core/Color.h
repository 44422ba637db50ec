#pragma once

#include <cstdint>

namespace engine {

struct Color {
    std::uint8_t red = 255, green = 255, blue = 255, alpha = 255;

    constexpr Color withAlpha(std::uint8_t value) const { return {red, green, blue, value}; }

    // The form in which colours are drawn.
    constexpr Color premultiplied() const { return {weighted(red), weighted(green), weighted(blue), alpha}; }

    friend constexpr bool operator==(Color, Color) = default;

private:
    constexpr std::uint8_t weighted(std::uint8_t channel) const {
        return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
    }
};

// The channel value nearest to a fraction of full strength; fractions beyond 0 and 1 saturate.
constexpr std::uint8_t channelOf(float fraction) {
    const int halfSteps = fraction >= 1 ? 510 : fraction > 0 ? static_cast<int>(fraction * 510) : 0;
    return static_cast<std::uint8_t>((halfSteps + 1) / 2);
}

} // namespace engine
