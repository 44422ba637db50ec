#include "engine/audio/Mix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace engine {

namespace {

Mix::Clock::duration framesLast(std::size_t frames) {
    return std::chrono::duration_cast<Mix::Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / sampleRate));
}

} // namespace

Mix::EffectId Mix::play(const std::shared_ptr<Sound>& sound, bool loop, Clock::time_point now) {
    const std::scoped_lock lock(mutex_);
    if (sound->state == Sound::State::failed)
        return 0;
    auto* const free = std::ranges::find_if(channels_, [](const Channel& c) { return !c.sound; });
    if (free == channels_.end())
        return 0;
    *free = {.sound = sound, .samples = sound->samples, .asked = now, .loops = loop, .effect = ++lastEffect_};
    return lastEffect_;
}

void Mix::deliver(Sound& sound, Samples samples, Clock::time_point now) {
    std::shared_ptr<const Samples> shared = samples.empty() ? nullptr : share(std::move(samples));
    std::array<Channel, channelCount> late; // freed outside the lock
    const std::scoped_lock lock(mutex_);
    sound.state = shared ? Sound::State::ready : Sound::State::failed;
    sound.samples = shared;
    for (Channel& channel : channels_) {
        if (channel.sound.get() != &sound || channel.samples)
            continue;
        if (shared && now - channel.asked <= lateness)
            channel.samples = shared;
        else
            std::swap(late[static_cast<std::size_t>(&channel - channels_.data())], channel);
    }
}

void Mix::settle(Sound& sound, bool ready) {
    const std::scoped_lock lock(mutex_);
    sound.state = ready ? Sound::State::ready : Sound::State::failed;
}

bool Mix::hasFailed(const Sound& sound) const {
    const std::scoped_lock lock(mutex_);
    return sound.state == Sound::State::failed;
}

void Mix::release(const Sound& sound) {
    const std::scoped_lock lock(mutex_);
    for (Channel& channel : channels_)
        if (channel.sound.get() == &sound)
            channel.loops = false;
}

void Mix::setPaused(EffectId effect, bool paused) {
    const std::scoped_lock lock(mutex_);
    if (Channel* channel = channelOf(effect))
        channel->paused = paused;
}

void Mix::stop(EffectId effect) {
    Channel stopped; // its samples may be the last of their sound, to be freed outside the lock
    const std::scoped_lock lock(mutex_);
    if (Channel* channel = channelOf(effect))
        std::swap(stopped, *channel);
}

void Mix::setAllPaused(bool paused) {
    const std::scoped_lock lock(mutex_);
    for (Channel& channel : channels_)
        channel.paused = paused;
}

void Mix::stopAll() {
    std::array<Channel, channelCount> stopped;
    const std::scoped_lock lock(mutex_);
    std::swap(stopped, channels_);
}

void Mix::setGains(int music, int effects) {
    const std::scoped_lock lock(mutex_);
    musicGain_ = music;
    effectsGain_ = effects;
}

void Mix::setMusic(std::shared_ptr<Music> music, std::shared_ptr<Sound> check, bool loops) {
    const std::scoped_lock lock(mutex_);
    std::swap(music_, music);
    std::swap(musicCheck_, check);
    musicLoops_ = loops;
    musicPlaying_ = music_ != nullptr;
    musicPaused_ = false;
    musicFromStart_ = false;
}

void Mix::dropMusic() {
    std::shared_ptr<Music> dropped;
    const std::scoped_lock lock(mutex_);
    std::swap(dropped, music_);
    musicCheck_ = nullptr;
    musicPlaying_ = false;
}

void Mix::stopMusic() {
    const std::scoped_lock lock(mutex_);
    musicPlaying_ = false;
}

void Mix::rewindMusic() {
    const std::scoped_lock lock(mutex_);
    if (!music_)
        return;
    musicFromStart_ = true;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void Mix::setMusicPaused(bool paused) {
    const std::scoped_lock lock(mutex_);
    musicPaused_ = paused;
}

bool Mix::musicLoaded() const {
    const std::scoped_lock lock(mutex_);
    return music_ != nullptr;
}

bool Mix::musicPlaying() const {
    const std::scoped_lock lock(mutex_);
    return musicPlaying_ && !musicPaused_;
}

// Under the lock.
bool Mix::musicReady() const {
    return music_ && musicPlaying_ && !musicPaused_ && (!musicCheck_ || musicCheck_->state == Sound::State::ready);
}

std::shared_ptr<Music> Mix::musicAhead(bool* fromStart, bool* loops) {
    const std::scoped_lock lock(mutex_);
    if (!musicReady())
        return nullptr;
    *fromStart = std::exchange(musicFromStart_, false);
    *loops = musicLoops_;
    return music_;
}

void Mix::fill(std::span<std::int16_t> out, Clock::time_point heard) {
    // What ends here, freed once the lock is let go.
    std::array<Channel, channelCount> ended;
    std::shared_ptr<Music> failedMusic;
    const std::scoped_lock lock(mutex_);
    sums_.assign(out.size(), 0);
    if (musicCheck_ && musicCheck_->state == Sound::State::failed) {
        musicPlaying_ = false;
        musicCheck_ = nullptr;
        failedMusic = std::move(music_);
    }
    if (musicReady() && !musicFromStart_) {
        heard_.resize(out.size());
        const std::size_t got = music_->take(heard_);
        for (std::size_t i = 0; i < got; ++i)
            sums_[i] += heard_[i] * musicGain_;
        musicPlaying_ = got == out.size() || !music_->finished();
    }
    for (std::size_t c = 0; c < channels_.size(); ++c)
        mixChannel(channels_[c], ended[c], heard);
    limit(out);
}

// Into sums_; a channel that ends is swapped with `ended`.
void Mix::mixChannel(Channel& channel, Channel& ended, Clock::time_point heard) {
    const std::size_t size = sums_.size();
    // Its moment has passed: it has not come in time, or, but for a loop, it could be heard only too late.
    if (channel.sound && !channel.begun && (!channel.samples || !channel.loops) && heard - channel.asked > lateness)
        std::swap(ended, channel);
    // One that has begun goes on where it was: if that is far from its time now, it fades out instead.
    if (channel.samples && !channel.paused && !channel.loops && channel.nextHeard &&
        heard - *channel.nextHeard > lateness) {
        const Samples& samples = *channel.samples;
        const std::size_t count = std::min({size, samples.size() - channel.next, std::size_t{2} * fadeFrames});
        for (std::size_t j = 0; j < count; ++j)
            sums_[j] += samples[channel.next + j] * effectsGain_ * (fadeFrames - static_cast<int>(j / 2)) / fadeFrames;
        std::swap(ended, channel);
    }
    channel.nextHeard.reset();
    for (std::size_t i = 0; channel.samples && !channel.paused && i < size;) {
        const Samples& samples = *channel.samples;
        const std::size_t count = std::min(size - i, samples.size() - channel.next);
        for (std::size_t j = 0; j < count; ++j)
            sums_[i + j] += samples[channel.next + j] * effectsGain_;
        i += count;
        channel.next += count;
        channel.begun = true;
        channel.nextHeard = heard + framesLast(size / 2);
        if (channel.next == samples.size()) {
            channel.next = 0;
            if (!channel.loops)
                std::swap(ended, channel);
        }
    }
}

// Each frame asks for the gain that keeps it within the ceiling. The gain held at a frame is the least that the frames
// within holdFrames before it asked for, and rises no faster than over releaseFrames. The gain heard is the mean of
// the held gains of the frame and of the attackFrames after it: as each of those holds the frame's own, it is never
// more than the frame asks for, and it falls in a straight line over attackFrames ahead of a peak. What comes after a
// fill is taken to ask for nothing; so only at the start of a fill can the gain fall faster, as what came before is
// heard already.
void Mix::limit(std::span<std::int16_t> out) {
    constexpr float release = 1.0F / releaseFrames;
    constexpr std::size_t span = attackFrames + 1;
    const std::size_t frames = out.size() / 2;
    asked_.resize(holdFrames + 1);
    gains_.resize(frames + attackFrames);
    for (std::size_t f = 0; f < frames; ++f, ++frame_) {
        const int peak = std::max(std::abs(sums_[2 * f]), std::abs(sums_[2 * f + 1])) / fullGain;
        const float asked = peak > ceiling ? static_cast<float>(ceiling) / static_cast<float>(peak) : 1.0F;
        if (askedCount_ > 0 && asked_[firstAsked_].frame + holdFrames < frame_) {
            firstAsked_ = (firstAsked_ + 1) % asked_.size();
            --askedCount_;
        }
        while (askedCount_ > 0 && asked_[(firstAsked_ + askedCount_ - 1) % asked_.size()].gain >= asked)
            --askedCount_;
        asked_[(firstAsked_ + askedCount_++) % asked_.size()] = {frame_, asked};
        heldGain_ = gains_[f] = std::min(asked_[firstAsked_].gain, heldGain_ + release);
    }
    // What the frames after the fill would hold if they asked for nothing.
    float after = heldGain_;
    for (std::size_t f = frames, held = 0; f < gains_.size(); ++f) {
        const std::uint64_t frame = frame_ + (f - frames);
        while (held < askedCount_ && asked_[(firstAsked_ + held) % asked_.size()].frame + holdFrames < frame)
            ++held;
        const float asked = held < askedCount_ ? asked_[(firstAsked_ + held) % asked_.size()].gain : 1.0F;
        after = gains_[f] = std::min(asked, after + release);
    }
    double sum = frames > 0 ? std::accumulate(gains_.begin(), gains_.begin() + span, 0.0) : heldGain_ * double{span};
    float gain = heldGain_;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (const std::size_t f = i / 2; i % 2 == 0 && f < frames) {
            gain = static_cast<float>(sum / span);
            if (f + span < gains_.size())
                sum += gains_[f + span] - gains_[f];
        }
        const int sample = sums_[i] / fullGain;
        const long limited = gain < 1 ? std::lround(static_cast<float>(sample) * gain) : sample;
        out[i] = static_cast<std::int16_t>(std::clamp(limited, long{-ceiling}, long{ceiling}));
    }
}

std::shared_ptr<const Samples> Mix::share(Samples samples) {
    const std::size_t bytes = samples.size() * sizeof(Samples::value_type);
    *held_ += bytes;
    return {new Samples(std::move(samples)), [held = held_, bytes](const Samples* gone) {
                *held -= bytes;
                delete gone;
            }};
}

Mix::Channel* Mix::channelOf(EffectId effect) {
    auto* const found = std::ranges::find(channels_, effect, &Channel::effect);
    return effect == 0 || found == channels_.end() ? nullptr : &*found;
}

} // namespace engine
