#pragma once

#include <cstdint>

namespace engine {

// A stream of random numbers that is fixed by a seed and an index, and costs nothing to start. Whatever is drawn
// from it can be worked out afresh in every frame, and needs no storage.
class Noise {
public:
    constexpr Noise(std::uint64_t seed, std::uint64_t index) : state_(mix(mix(seed) + index)) {}

    // From 0 up to, but not including, 1.
    constexpr float fraction() { return static_cast<float>(next() >> 40) / (1 << 24); }
    constexpr float between(float low, float high) { return low + (high - low) * fraction(); }
    constexpr std::uint64_t below(std::uint64_t limit) { return next() % limit; }

private:
    constexpr std::uint64_t next() { return mix(state_ += 0x9e3779b97f4a7c15); }

    static constexpr std::uint64_t mix(std::uint64_t bits) {
        bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9;
        bits = (bits ^ (bits >> 27)) * 0x94d049bb133111eb;
        return bits ^ (bits >> 31);
    }

    std::uint64_t state_;
};

} // namespace engine
