#pragma once

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One stream of particles. A particle file is an XML property list: an array of dictionaries with these keys.
// Times are seconds, lengths points and angles degrees.
struct Emitter {
    // In the file a number, or an array of two between which each particle picks its own.
    struct Range {
        float low = 0, high = 0;
    };

    std::string picture; // a row of `frames` cells, of which each particle takes one
    int frames = 1;
    bool additive = false;
    std::vector<Color> colours; // "#rrggbb"; each particle takes one

    float delay = 0;
    int burst = 0;  // particles at the start
    float rate = 0; // and in each second
    float duration = std::numeric_limits<float>::infinity();
    float warmUp = 0; // how long it has run when it is first seen

    float gravityX = 0, gravityY = 0;
    float drag = 0;                // speed decays by exp(-drag * age)
    float fadeIn = 0, fadeOut = 0; // fractions of the life

    Range life{1, 1};
    Range x, y;
    Range direction, speed; // counter-clockwise from the right
    Range size{16, 16};     // the width at birth
    Range growth{1, 1};     // the factor on it at death
    Range rotation, spin;
    Range sway, swayRate; // a sideways swing, and swings per second
    Range flutter;        // turn-overs per second, as of confetti
};

// Nothing if the text is no such list, or asks for the impossible, such as more than 5000 particles at once from all
// its emitters together.
std::optional<std::vector<Emitter>> parseEmitters(std::string_view xml);

} // namespace engine
