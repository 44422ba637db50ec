/*
 * Draws particles as functions of time. A stream turns the system's age into the range of particle
 * numbers that may be alive, and paintParticle() derives a particle's look and place from its
 * stream's seed, its number and its age. The streams point at emitters that the cache parsed once
 * per file name.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/Engine.h"
#include "engine/core/Noise.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// How far a particle has flown from its birthplace.
Point flight(const Emitter& emitter, Point velocity, float age) {
    const Point gravity{emitter.gravityX, emitter.gravityY};
    // The formula below nears 0 / 0 as drag vanishes, so small drags use the plain law of motion.
    if (emitter.drag < 0.01f)
        return velocity * age + gravity * (age * age / 2);
    // The time that would take an undragged particle as far: with a drag of 1 and an age of 1 it
    // is 0.63, so a speed of 100 covers 63.
    const float coasted = -std::expm1(-emitter.drag * age) / emitter.drag;
    return velocity * coasted + gravity * ((age - coasted) / emitter.drag);
}

float ramp(float value, float length) {
    // A length of 0 gives 1 for values from 0 up, without a division.
    return value < length ? value / length : 1;
}

} // namespace

const std::vector<Emitter>& EmitterCache::get(const std::string& name) {
    // Entries stay where they are as a map grows, and none is erased, so the pointers that streams
    // hold remain valid. A file that failed keeps its empty entry and is not read again.
    const auto [entry, isNew] = files_.try_emplace(name);
    if (isNew) {
        InputFile input(folder_ / name, sizeLimit::propertyList);
        const auto text = input.read();
        if (auto emitters = parseEmitters(text.value_or("")))
            entry->second = std::move(*emitters);
        else
            logUnreadable(folder_ / name, text ? "it is no particle definition" : input.refusal());
    }
    return entry->second;
}

ParticleSystem::ParticleSystem(const std::string& file) {
    // Gives each stream a seed of its own, so two systems of one file differ.
    static std::uint64_t streamsMade = 0;
    for (const Emitter& emitter : Engine::current().emitters.get(file))
        if (Texture* texture = textures().get(emitter.picture))
            streams_.push_back({&emitter, texture, ++streamsMade});
    scheduleUpdate();
}

bool ParticleSystem::changesByItself() const {
    return std::ranges::any_of(streams_, [this](const Stream& stream) {
        const Emitter& e = *stream.emitter;
        // The last birth is at the duration at the latest. With a delay of 1, a duration of 2 and
        // lives up to 3, this holds until age 6.
        return age_ + e.warmUp - e.delay < e.duration + e.life.high;
    });
}

void ParticleSystem::paint(Painter& painter, const Transform& toCanvas) const {
    for (const Stream& stream : streams_)
        stream.paint(painter, toCanvas, age_);
}

void ParticleSystem::Stream::paint(Painter& painter, const Transform& toCanvas, double systemAge) const {
    const double time = systemAge + emitter->warmUp - emitter->delay;
    if (time < 0)
        return;
    const auto burst = static_cast<std::uint64_t>(emitter->burst);
    for (std::uint64_t number = 0; number < burst && time < emitter->life.high; ++number)
        paintParticle(painter, toCanvas, number, static_cast<float>(time));

    const auto bornBefore = [this](double moment) {
        // Particle n is born at n / rate. At a rate of 10, the births before 0.25 are 0, 0.1 and
        // 0.2, and the ceiling of 2.5 counts those 3.
        return static_cast<std::uint64_t>(std::ceil(std::clamp<double>(moment, 0, emitter->duration) * emitter->rate));
    };
    for (std::uint64_t number = bornBefore(time - emitter->life.high), end = bornBefore(time); number < end; ++number)
        paintParticle(painter, toCanvas, burst + number,
                      static_cast<float>(time - static_cast<double>(number) / emitter->rate));
}

void ParticleSystem::Stream::paintParticle(Painter& painter, const Transform& toCanvas, std::uint64_t number,
                                           float age) const {
    const Emitter& e = *emitter;
    Noise noise(seed, number);
    const auto pick = [&noise](Emitter::Range range) { return noise.between(range.low, range.high); };
    const auto swing = [&](Emitter::Range rate) {
        const float turns = pick(rate) * age;
        // A rate of 0 gets no random phase and so gives a steady 1, which leaves sway and height
        // at full measure.
        return std::cos(radians(360 * (turns + (rate.high != 0 ? noise.fraction() : 0))));
    };

    const float lived = age / pick(e.life);
    if (lived >= 1)
        return;
    const float heading = radians(pick(e.direction));
    const Point velocity = Point{std::cos(heading), std::sin(heading)} * pick(e.speed);
    Point position = Point{pick(e.x), pick(e.y)} + flight(e, velocity, age);
    // Picked in its own statement, as C++ leaves open which operand of a product is evaluated
    // first, and the draws could swap.
    const float sway = pick(e.sway);
    position.x += sway * swing(e.swayRate);
    const float startRotation = pick(e.rotation);
    const float rotation = startRotation + pick(e.spin) * age;

    Rect cell = Rect::of(texture->size());
    cell.width /= static_cast<float>(e.frames);
    // The frames lie side by side: a texture 64 wide with 4 frames has cells at 0, 16, 32 and 48.
    cell.x = cell.width * static_cast<float>(noise.below(static_cast<std::uint64_t>(e.frames)));
    const float startScale = pick(e.size) / cell.width;
    const float scale = startScale * std::lerp(1.f, pick(e.growth), lived);

    Color color = e.colours.empty() ? Color{} : e.colours[noise.below(e.colours.size())];
    color = color.withAlpha(channelOf(ramp(lived, e.fadeIn) * ramp(1 - lived, e.fadeOut))).premultiplied();
    // With premultiplied colour, an alpha of 0 adds the particle to what is behind it and hides
    // nothing.
    if (e.additive)
        color.alpha = 0;

    const Transform placed =
        Transform::place(cell.size().centre(), position, {scale, scale * swing(e.flutter)}, rotation);
    painter.picture(*texture, cell, toCanvas * placed, color);
}

} // namespace engine
