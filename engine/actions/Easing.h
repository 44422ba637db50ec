#pragma once

#include <cmath>
#include <numbers>

// Curves that bend a progress from 0 to 1. Each family is stated as its "in" form; out() and inOut() give the others.
namespace engine::easing {

inline float linear(float t) {
    return t;
}

inline auto power(float rate) {
    return [rate](float t) { return std::pow(t, rate); };
}

// Pulls back before it goes: by a tenth of the way with the default pull.
inline auto pulledBack(float pull) {
    return [pull](float t) { return t * t * ((pull + 1) * t - pull); };
}

inline constexpr float defaultPull = 1.70158f;

inline float back(float t) {
    return pulledBack(defaultPull)(t);
}

inline constexpr float defaultElasticPeriod = 0.3f;

inline auto elastic(float period) {
    return [period = period > 0 ? period : defaultElasticPeriod](float t) {
        return t <= 0 ? 0 : std::exp2(10 * (t - 1)) * std::cos((t - 1) * 2 * std::numbers::pi_v<float> / period);
    };
}

// Three hops, each twice as long as the one before, and half of a fourth.
inline float bounce(float t) {
    const float x = t * 11;
    const auto hop = [x](float middle, float halfWidth) {
        return (halfWidth * halfWidth - (x - middle) * (x - middle)) / 16;
    };
    return x < 1 ? hop(0.5f, 0.5f) : x < 3 ? hop(2, 1) : x < 7 ? hop(5, 2) : hop(11, 4);
}

template <class Curve>
auto out(Curve in) {
    return [in](float t) { return 1 - in(1 - t); };
}

template <class Curve>
auto inOut(Curve in) {
    return [in](float t) { return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; };
}

// Each half pulls back harder than back() does, so that it too goes back by a tenth of the whole way.
inline float backInOut(float t) {
    return inOut(pulledBack(defaultPull * 1.525f))(t);
}

} // namespace engine::easing
