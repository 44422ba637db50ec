#pragma once

#include "engine/audio/Samples.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// What the mix plays as music. The mixing thread fills it ahead, outside the mix's lock, since that reads and decodes
// a file; then, under the lock, the mix takes what is filled.
class Music {
public:
    virtual ~Music() = default;

    // Has `count` samples ready, if it has as many. From its start, if asked to; again from its start after its end, if
    // it loops.
    virtual void fillAhead(std::size_t count, bool fromStart, bool loops) = 0;
    // Up to out.size() of the samples ready; how many.
    virtual std::size_t take(std::span<std::int16_t> out) = 0;
    // Whether all that it has is taken, and no more will come without a rewind.
    virtual bool finished() const = 0;
};

// Adds the effects, on 16 channels, to the music. Every member may be called on any thread; the game's calls take the
// lock only briefly, and never wait for a file.
class Mix {
public:
    using Clock = std::chrono::steady_clock;
    using EffectId = unsigned; // never 0 for an effect that plays

    // An effect's samples, which come once they are decoded, or never.
    struct Sound {
        enum class State { decoding, ready, failed };
        State state = State::decoding;          // guarded by the mix's lock
        std::shared_ptr<const Samples> samples; // the same; once ready
    };

    // How late a sound may be heard after its moment: a sound asked for before it was decoded plays if it is ready by
    // then, and never if not; and one that would be heard later, as after a device that stalled, never starts. A sound
    // that loops starts late: it is to be heard for as long as it plays.
    // An effect that has begun and would be heard later than that, as a device that stalled holds it up, ends with a
    // fade of fadeFrames.
    static constexpr auto lateness = std::chrono::milliseconds(300);
    static constexpr int fadeFrames = 441; // 10 ms

    // However many sounds play at once, what is heard stays within this, as a limiter turns the whole down: smoothly,
    // over the attackFrames ahead of each peak that would pass it; it holds the gain for holdFrames after it, which is
    // longer than a period of the lowest notes, so that a sustained loud sound is only turned down and keeps its shape;
    // then back up over releaseFrames. The mix never clips.
    static constexpr int ceiling = 29490;      // nine tenths of full scale
    static constexpr int attackFrames = 88;    // 2 ms
    static constexpr int holdFrames = 882;     // 20 ms
    static constexpr int releaseFrames = 4410; // 100 ms

    static constexpr std::size_t channelCount = 16;
    static constexpr int fullGain = 128;

    // 0 if it can't play: it has failed, or every channel is taken.
    EffectId play(const std::shared_ptr<Sound>& sound, bool loop, Clock::time_point now);
    // Once it is decoded; empty samples if that failed. The channels that have waited for it no longer than lateness
    // start it from its beginning.
    void deliver(Sound& sound, Samples samples, Clock::time_point now);
    // For a sound that needs no samples, as a check of the music: whether it is ready, or has failed.
    void settle(Sound& sound, bool ready);
    bool hasFailed(const Sound& sound) const;
    // What plays it plays to its end, once more, and does not loop: the sound's samples last as long as a channel
    // plays them.
    void release(const Sound& sound);
    void setPaused(EffectId effect, bool paused);
    void stop(EffectId effect);
    void setAllPaused(bool paused);
    void stopAll();
    void setGains(int music, int effects);
    // The bytes of all the samples that have been delivered and are still held, by a sound or a channel.
    std::size_t heldBytes() const { return *held_; }

    // Music that is set plays once it is checked and found whole; one found damaged is dropped.
    void setMusic(std::shared_ptr<Music> music, std::shared_ptr<Sound> check, bool loops);
    void dropMusic();   // and stops it
    void stopMusic();   // keeps it, to be rewound
    void rewindMusic(); // and plays it, if there is any
    void setMusicPaused(bool paused);
    bool musicLoaded() const;
    bool musicPlaying() const;

    // For the mixing thread: the music to fill ahead before the next fill, if it is to play, and whether from its
    // start. Then `fill` mixes the next samples into `out`, whose first is heard at `heard`. What it lets go, such as
    // the samples of a sound that has ended or music that failed its check, is freed outside the lock.
    std::shared_ptr<Music> musicAhead(bool* fromStart, bool* loops);
    void fill(std::span<std::int16_t> out, Clock::time_point heard);

private:
    struct Channel {
        std::shared_ptr<Sound> sound;           // none on a free channel
        std::shared_ptr<const Samples> samples; // none while the sound is decoded
        Clock::time_point asked;
        std::optional<Clock::time_point> nextHeard{}; // when the next sample is due, once begun, unless paused
        std::size_t next = 0;
        bool begun = false;
        bool loops = false;
        bool paused = false;
        EffectId effect = 0;
    };

    Channel* channelOf(EffectId effect);
    void mixChannel(Channel& channel, Channel& ended, Clock::time_point heard);
    void limit(std::span<std::int16_t> out); // the sums, into out
    std::shared_ptr<const Samples> share(Samples samples);
    bool musicReady() const;

    mutable std::mutex mutex_;
    std::array<Channel, channelCount> channels_;
    EffectId lastEffect_ = 0;
    std::shared_ptr<Music> music_;
    std::shared_ptr<Sound> musicCheck_;
    bool musicPlaying_ = false, musicPaused_ = false, musicLoops_ = false, musicFromStart_ = false;
    int musicGain_ = fullGain, effectsGain_ = fullGain;
    std::shared_ptr<std::atomic<std::size_t>> held_ = std::make_shared<std::atomic<std::size_t>>(0);
    std::vector<int> sums_;           // the mixing thread's own
    std::vector<std::int16_t> heard_; // the same
    // The limiter's, the mixing thread's own. The gain that each frame asks for, as it keeps it within the ceiling,
    // and those of the frames within holdFrames before it that ask for less than any after them; from the oldest.
    struct Asked {
        std::uint64_t frame;
        float gain;
    };
    std::vector<Asked> asked_;
    std::size_t firstAsked_ = 0, askedCount_ = 0; // asked_ is a ring
    std::uint64_t frame_ = 0;                     // frames limited so far
    float heldGain_ = 1;                          // the held gain of the last frame, once released over time
    std::vector<float> gains_;                    // for each frame of a fill, and after it
};

} // namespace engine
