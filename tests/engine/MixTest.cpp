#include "engine/audio/Mix.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <iterator>
#include <numeric>
#include <thread>

namespace {

using namespace engine;
using namespace std::chrono_literals;
using testing::Each;

using Sound = Mix::Sound;

// Music of `length` samples that count up from 1, which says what it was asked for.
class CountingMusic final : public Music {
public:
    explicit CountingMusic(std::size_t length) : length_(length) {}

    void fillAhead(std::size_t count, bool fromStart, bool loops) override {
        fills.push_back(count);
        if (fromStart)
            next_ = 0, ready_.clear();
        while (ready_.size() < count && (next_ < length_ || loops)) {
            next_ %= length_;
            ready_.push_back(static_cast<std::int16_t>(++next_));
        }
    }
    std::size_t take(std::span<std::int16_t> out) override {
        const std::size_t count = std::min(out.size(), ready_.size());
        std::copy_n(ready_.begin(), count, out.begin());
        ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(count));
        return count;
    }
    bool finished() const override { return next_ == length_ && ready_.empty(); }

    std::vector<std::size_t> fills;

private:
    std::size_t length_;
    std::size_t next_ = 0;
    std::vector<std::int16_t> ready_;
};

class MixTest : public testing::Test {
protected:
    // The next `count` samples, as the device's thread mixes them at `now`.
    Samples next(std::size_t count, Mix::Clock::duration at = {}) {
        Samples out(count);
        bool fromStart = false;
        bool loops = false;
        if (const std::shared_ptr<Music> music = mix.musicAhead(&fromStart, &loops))
            music->fillAhead(count, fromStart, loops);
        mix.fill(out, start + at);
        return out;
    }

    std::shared_ptr<Sound> decoded(Samples samples) {
        auto sound = std::make_shared<Sound>();
        mix.deliver(*sound, std::move(samples), start);
        return sound;
    }

    Mix mix;
    const Mix::Clock::time_point start = Mix::Clock::now();
};

// The game thread never waits for a sound: one that is asked for early plays from its start when it comes, if that is
// soon enough for its moment.
TEST_F(MixTest, ASoundAskedForBeforeItIsDecodedPlaysOnlyIfItComesInTime) {
    struct Case {
        const char* name;
        Mix::Clock::duration decodedAfter;
        Samples heard;
    };
    const std::vector<Case> cases{
        {"at once", 0ms, {5, 6, 7, 0}},
        {"at the last moment", Mix::lateness, {5, 6, 7, 0}},
        {"late", Mix::lateness + 1ms, {0, 0, 0, 0}},
    };
    for (const auto& [name, decodedAfter, heard] : cases) {
        auto sound = std::make_shared<Sound>();
        EXPECT_NE(mix.play(sound, false, start), 0u) << name;
        EXPECT_THAT(next(4, decodedAfter / 2), Each(0)) << name;
        mix.deliver(*sound, {5, 6, 7}, start + decodedAfter);
        EXPECT_EQ(next(4, decodedAfter), heard) << name;
        EXPECT_THAT(next(4, decodedAfter), Each(0)) << name << ": once";
    }
}

TEST_F(MixTest, WaitingSoundsHoldTheirChannelsOnlyUntilTheirMomentHasPassedAndCanBeStopped) {
    auto waiting = std::make_shared<Sound>();
    std::vector<Mix::EffectId> effects;
    for (std::size_t i = 0; i < Mix::channelCount; ++i)
        effects.push_back(mix.play(waiting, true, start));
    EXPECT_EQ(mix.play(decoded({1}), false, start), 0u) << "every channel waits";
    mix.stop(effects[0]);
    mix.setPaused(effects[1], true);
    const auto other = decoded({1});
    EXPECT_NE(mix.play(other, true, start), 0u) << "in the stopped one's place";
    mix.deliver(*waiting, {2, 2}, start + 10ms);
    EXPECT_EQ(next(2, 10ms), Samples(2, 14 * 2 + 1)) << "the paused one waits for its resume";

    mix.stopAll();
    auto late = std::make_shared<Sound>();
    for (std::size_t i = 0; i < Mix::channelCount; ++i)
        mix.play(late, false, start);
    next(2, Mix::lateness + 1ms);
    EXPECT_NE(mix.play(other, false, start + Mix::lateness), 0u) << "their channels are free again";
}

TEST_F(MixTest, ASoundThatFailedToDecodeNeverPlays) {
    auto sound = std::make_shared<Sound>();
    const Mix::EffectId asked = mix.play(sound, false, start);
    mix.deliver(*sound, {}, start);
    EXPECT_THAT(next(2), Each(0));
    EXPECT_EQ(mix.play(sound, false, start), 0u);
    mix.stop(asked); // a stale id stops nothing
}

// Unloading lets a clip that plays go on to its end, as long as its samples are needed, and no longer loop.
TEST_F(MixTest, AReleasedSoundPlaysToItsEnd) {
    std::shared_ptr<Sound> sound = decoded({1, 2, 3, 4});
    mix.play(sound, true, start);
    EXPECT_EQ(next(6), Samples({1, 2, 3, 4, 1, 2}));
    mix.release(*sound);
    sound = nullptr;
    EXPECT_EQ(next(4), Samples({3, 4, 0, 0}));
    EXPECT_THAT(next(4), Each(0));
}

TEST_F(MixTest, GainsApplyToWhatAlreadyPlays) {
    mix.play(decoded(Samples(8, 1000)), true, start);
    auto music = std::make_shared<CountingMusic>(100);
    mix.setMusic(music, nullptr, true);
    EXPECT_EQ(next(2), Samples({1001, 1002}));
    mix.setGains(Mix::fullGain / 2, Mix::fullGain / 4);
    EXPECT_EQ(next(2), Samples({251, 252}));
    mix.setGains(0, Mix::fullGain * 64);
    EXPECT_EQ(next(2), Samples(2, Mix::ceiling)) << "limited";
}

TEST_F(MixTest, MusicIsFilledAheadOutsideTheMixAndPlaysOnceItsCheckPasses) {
    auto music = std::make_shared<CountingMusic>(5);
    auto check = std::make_shared<Sound>();
    mix.setMusic(music, check, false);
    EXPECT_THAT(next(3), Each(0)) << "not checked yet";
    EXPECT_TRUE(music->fills.empty());
    EXPECT_TRUE(mix.musicPlaying());
    mix.settle(*check, true);
    EXPECT_EQ(next(3), Samples({1, 2, 3}));
    EXPECT_EQ(music->fills, std::vector<std::size_t>{3});

    Samples out(3); // music that was not filled ahead, as when it changed between the two steps, is not at its end
    mix.fill(out, start);
    EXPECT_THAT(out, Each(0));
    EXPECT_TRUE(mix.musicPlaying());
    EXPECT_EQ(next(3), Samples({4, 5, 0}));
    EXPECT_FALSE(mix.musicPlaying()) << "it does not loop";
    mix.rewindMusic();
    EXPECT_TRUE(mix.musicPlaying());
    EXPECT_EQ(next(2), Samples({1, 2}));
    mix.setMusicPaused(true);
    EXPECT_THAT(next(2), Each(0));
    EXPECT_FALSE(mix.musicPlaying());
    mix.setMusicPaused(false);
    EXPECT_EQ(next(2), Samples({3, 4}));
    mix.stopMusic();
    EXPECT_THAT(next(2), Each(0));
    EXPECT_TRUE(mix.musicLoaded());
    mix.dropMusic();
    EXPECT_FALSE(mix.musicLoaded());
}

TEST_F(MixTest, MusicWhoseCheckFailsIsDropped) {
    auto music = std::make_shared<CountingMusic>(5);
    auto check = std::make_shared<Sound>();
    mix.setMusic(music, check, true);
    mix.settle(*check, false);
    EXPECT_THAT(next(3), Each(0));
    EXPECT_FALSE(mix.musicLoaded());
    EXPECT_FALSE(mix.musicPlaying());
    EXPECT_EQ(music.use_count(), 1) << "the mix holds it no longer";
}

// However late the device asks for them, as after a stall, no sound starts more than lateness after its moment, but
// for one that loops, which is heard for as long as it plays.
TEST_F(MixTest, ASoundThatWouldBeHeardTooLateNeverStarts) {
    struct Case {
        const char* name;
        bool loops;
        Mix::Clock::duration asked;
        Samples heard;
    };
    const std::vector<Case> cases{
        {"in time", false, 1s - Mix::lateness, {5, 6, 7, 0}},
        {"too late", false, 1s - Mix::lateness - 1ms, {0, 0, 0, 0}},
        {"a loop, late", true, 0s, {5, 6, 7, 5}},
    };
    for (const auto& [name, loops, asked, heard] : cases) {
        const Mix::EffectId effect = mix.play(decoded({5, 6, 7}), loops, start + asked);
        EXPECT_EQ(next(4, 1s), heard) << name;
        mix.stop(effect);
    }
    for (std::size_t i = 0; i < Mix::channelCount; ++i)
        mix.play(decoded({1}), false, start);
    next(2, 1s);
    EXPECT_NE(mix.play(decoded({1}), false, start + 1s), 0u) << "the stale ones' channels are free";
}

// A device that stalls while an effect plays holds it up. When it goes on, far from the effect's moment, the effect
// ends with a short fade, and does not play its rest late. One that was paused meanwhile goes on where it was.
TEST_F(MixTest, AnEffectBegunBeforeTheDeviceStalledEndsWithAShortFade) {
    const Samples second(std::size_t{2} * sampleRate, 10000);
    const std::size_t fade = std::size_t{2} * Mix::fadeFrames;
    mix.play(decoded(second), false, start);
    EXPECT_THAT(next(1000), Each(10000));
    const Samples afterAStall = next(fade + 1000, 20s);
    EXPECT_EQ(afterAStall.front(), 10000);
    EXPECT_LT(afterAStall[fade / 2], 5100);
    EXPECT_GT(afterAStall[fade / 2], 4900) << "halfway through the fade";
    EXPECT_THAT(std::span(afterAStall).subspan(fade), Each(0));
    EXPECT_THAT(next(1000, 20s), Each(0)) << "its channel is free";

    const Mix::EffectId paused = mix.play(decoded(second), false, start + 20s);
    EXPECT_THAT(next(1000, 20s), Each(10000));
    mix.setPaused(paused, true);
    EXPECT_THAT(next(1000, 40s), Each(0));
    mix.setPaused(paused, false);
    EXPECT_THAT(next(1000, 40s), Each(10000)) << "the paused one goes on";
}

// Sixteen sounds at full scale, with the music, neither wrap nor clip: the limiter keeps each sample within the ceiling
// and of its sign. What is within the ceiling is heard as it is, and after a loud passage again once the gain has been
// held and released.
TEST_F(MixTest, TheMixNeverWrapsNorClips) {
    Samples loud;
    for (int i = 0; i < 4000; ++i)
        loud.push_back(i % 100 < 50 ? 32767 : -32768);
    for (std::size_t i = 0; i < Mix::channelCount; ++i)
        mix.play(decoded(loud), false, start);
    mix.setMusic(std::make_shared<CountingMusic>(100000), nullptr, false);
    const Samples heard = next(loud.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        ASSERT_LE(std::abs(heard[i]), Mix::ceiling) << i;
        ASSERT_EQ(heard[i] > 0, loud[i] > 0) << i << ": of its sign";
    }
    next(std::size_t{2} * (Mix::holdFrames + Mix::releaseFrames));
    mix.dropMusic();
    const Samples quiet{1000, -1000, 29000, -29000, 0, 7};
    mix.play(decoded(quiet), false, start);
    EXPECT_EQ(next(quiet.size()), quiet);
}

// A loud passage, here two sounds that each come near full scale, is turned down, not clipped: the gain falls in a
// straight line ahead of its first peak, holds while it lasts, so that its shape is kept and no sample stays at the
// ceiling, and comes back up over the release once it has passed. The mix is filled as a device fills it.
TEST_F(MixTest, TheLimiterTurnsALoudPassageDownAheadOfItAndKeepsItsShape) {
    constexpr int period = 100; // frames: 441 Hz
    constexpr int loudFrom = 11062;
    constexpr int loudTo = loudFrom + 22050;
    constexpr int frames = loudTo + 2 * (Mix::holdFrames + Mix::releaseFrames);
    Samples sound;
    for (int f = 0; f < frames; ++f) {
        const double amplitude = f >= loudFrom && f < loudTo ? 32000 : 1000;
        const auto sample = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * f / period)));
        sound.insert(sound.end(), {sample, sample});
    }
    const std::shared_ptr<Sound> shared = decoded(sound);
    mix.play(shared, false, start);
    mix.play(shared, false, start);
    Samples heard;
    for (std::size_t done = 0; done < sound.size(); done += 1024) {
        const Samples part = next(std::min<std::size_t>(1024, sound.size() - done));
        heard.insert(heard.end(), part.begin(), part.end());
    }
    ASSERT_EQ(heard.size(), sound.size());

    int runs = 0; // of a side's samples at the ceiling
    for (std::size_t i = 0; i < heard.size(); ++i) {
        ASSERT_LE(std::abs(heard[i]), Mix::ceiling) << i;
        runs += i >= 2 && std::abs(heard[i]) == Mix::ceiling && std::abs(heard[i - 2]) == Mix::ceiling;
    }
    EXPECT_EQ(runs, 0);

    // The gain of each frame that is loud enough to tell it, as what is heard of what was mixed.
    std::vector<std::pair<int, double>> gains;
    for (int f = 0; f < frames; ++f)
        if (const int mixed = 2 * sound[2 * static_cast<std::size_t>(f)]; std::abs(mixed) >= 1500)
            gains.emplace_back(f, heard[2 * static_cast<std::size_t>(f)] / static_cast<double>(mixed));
    const auto within = [&](int from, int to) {
        std::vector<std::pair<int, double>> some;
        std::ranges::copy_if(gains, std::back_inserter(some),
                             [&](auto gain) { return gain.first >= from && gain.first < to; });
        return some;
    };
    constexpr double fine = 2e-3; // of the rounding of what is heard
    const double loudest = Mix::ceiling / 64000.0;

    // Ahead of the peak, down in a straight line from nothing to nearly all of what the peak needs.
    const auto ahead = within(loudFrom - 2 * Mix::attackFrames, loudFrom);
    ASSERT_FALSE(ahead.empty());
    EXPECT_NEAR(ahead.front().second, 1, fine);
    EXPECT_LT(ahead.back().second, 1 - (1 - loudest) / 2) << "down before the peak";
    for (std::size_t i = 1; i < ahead.size(); ++i) {
        const double fall = ahead[i - 1].second - ahead[i].second;
        const double straight = (1 - loudest) / Mix::attackFrames * (ahead[i].first - ahead[i - 1].first);
        EXPECT_TRUE(fall > -fine && fall < 1.2 * straight + fine) << ahead[i].first << ": " << fall;
    }

    // While it is loud, one gain, as much as the ceiling allows.
    const auto loud = within(loudFrom + Mix::attackFrames, loudTo);
    const auto [least, most] = std::ranges::minmax(loud, {}, &std::pair<int, double>::second);
    EXPECT_LT(most.second - least.second, fine) << least.first << " and " << most.first;
    EXPECT_NEAR(least.second, loudest, 0.01);

    // Then held, and back up no faster than over the release, to all of the sound.
    const auto after = within(loudTo, frames);
    for (std::size_t i = 1; i < after.size(); ++i) {
        const double rise = after[i].second - after[i - 1].second;
        const int apart = after[i].first - after[i - 1].first;
        EXPECT_TRUE(rise > -fine && rise < apart / double{Mix::releaseFrames} + fine) << after[i].first << ": " << rise;
        if (after[i].first < loudTo + Mix::holdFrames - Mix::attackFrames) {
            EXPECT_NEAR(after[i].second, loudest, 0.01) << after[i].first << ": held";
        }
    }
    EXPECT_TRUE(std::equal(heard.end() - 2000, heard.end(), sound.end() - 2000,
                           [](std::int16_t one, std::int16_t other) { return one == 2 * other; }));
}

// Music, here freed as its check fails, that sees as it is freed whether the mix's lock is free, by asking the mix
// something on another thread.
class ProbingMusic final : public Music {
public:
    ProbingMusic(std::shared_ptr<Mix> mix, bool* freedOutsideTheLock)
        : mix_(std::move(mix)), seen_(freedOutsideTheLock) {}
    ~ProbingMusic() override {
        auto answered = std::make_shared<std::promise<void>>();
        std::future<void> answer = answered->get_future();
        std::thread([mix = mix_, answered] {
            mix->musicLoaded();
            answered->set_value();
        }).detach();
        *seen_ = answer.wait_for(5s) == std::future_status::ready;
    }
    void fillAhead(std::size_t /*count*/, bool /*fromStart*/, bool /*loops*/) override {}
    std::size_t take(std::span<std::int16_t> /*out*/) override { return 0; }
    bool finished() const override { return true; }

private:
    std::shared_ptr<Mix> mix_;
    bool* seen_;
};

TEST(MixLockTest, WhatTheMixLetsGoIsFreedOutsideItsLock) {
    const auto mix = std::make_shared<Mix>();
    bool freedOutsideTheLock = false;
    auto check = std::make_shared<Mix::Sound>();
    mix->setMusic(std::make_shared<ProbingMusic>(mix, &freedOutsideTheLock), check, true);
    mix->settle(*check, false);
    Samples out(4);
    mix->fill(out, Mix::Clock::now());
    EXPECT_TRUE(freedOutsideTheLock);
}

} // namespace
