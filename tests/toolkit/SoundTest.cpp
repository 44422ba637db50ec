#include "Classes/toolkit/QelSound.h"
#include "tests/support/Mixer.h"
#include "tests/support/Recorders.h"
#include "tests/support/Scratch.h"

#include <gmock/gmock.h>

namespace {

// An engine that plays through the real mixer. The mixer goes faster than it would be heard, so all that plays loops.
class SoundTest : public testing::Test {
protected:
    LogRecorder log;
    RecordingHost host;
    BlindRenderer renderer;
    engine::Loader loader;
    const std::unique_ptr<engine::Audio> mixer = openMixer(assetsFolder, loader);
    engine::Engine engine{host, renderer, *mixer, loader, assetsFolder};
};

TEST_F(SoundTest, VolumesReachTheMixerAndEveryCallActsOnWhatAlreadyPlays) {
    // A click, looped, has the same loudest sample in every second.
    QelSound::preloadEffect("Button.mp3");
    engine::awaitDecoded(*mixer);
    const unsigned click = QelSound::playEffect("Button.mp3", true);
    const int full = mixerPeak();
    EXPECT_GT(full, 1000);
    QelSound::applyEffectsVolume(0.25f);
    EXPECT_NEAR(mixerPeak(), full / 4.0, 1);
    QelSound::stopEffect(click);
    QelSound::applyMusicVolume(0.5f);
    EXPECT_EQ(std::pair(QelSound::fetchMusicVolume(), QelSound::fetchEffectsVolume()), std::pair(0.5f, 0.25f));
    QelSound::applyPreloadMusic("BG.mp3");
    QelSound::preloadEffect("car.mp3");

    unsigned effect = 0;
    struct Step {
        const char* name;
        std::function<void()> call;
        bool heard, musicPlaying, musicLoaded;
    };
    const std::vector<Step> steps{
        {"preloaded", [] {}, false, false, false},
        {"music", [] { QelSound::playMusic("BG.mp3", true); }, true, true, true},
        {"music paused", QelSound::pauseMusic, false, false, true},
        {"music resumed", QelSound::resumeMusic, true, true, true},
        {"music silenced", [] { QelSound::applyMusicVolume(0); }, false, true, true},
        {"music louder", [] { QelSound::applyMusicVolume(1); }, true, true, true},
        {"music stopped", [] { QelSound::stopMusic(); }, false, false, true},
        {"music rewound", QelSound::rewindMusic, true, true, true},
        {"music released", [] { QelSound::stopMusic(true); }, false, false, false},
        {"nothing to rewind", QelSound::rewindMusic, false, false, false},

        {"effect", [&] { effect = QelSound::playEffect("car.mp3", true); }, true, false, false},
        {"effect paused", [&] { QelSound::pauseEffect(effect); }, false, false, false},
        {"effect resumed", [&] { QelSound::resumeEffect(effect); }, true, false, false},
        {"effects paused", QelSound::pauseAllEffects, false, false, false},
        {"effects resumed", QelSound::resumeAllEffects, true, false, false},
        {"effects silenced", [] { QelSound::applyEffectsVolume(0); }, false, false, false},
        {"effects louder", [] { QelSound::applyEffectsVolume(1); }, true, false, false},
        {"effect stopped", [&] { QelSound::stopEffect(effect); }, false, false, false},
        // The mixer goes fast: the clip plays to its end, and no more, within the second that is mixed here.
        {"effect unloaded while it plays",
         [] {
             QelSound::playEffect("car.mp3", true);
             QelSound::unloadEffect("car.mp3");
             mixerPeak();
         },
         false, false, false},
        {"two effects",
         [] {
             QelSound::playEffect("car.mp3", true);
             QelSound::playEffect("Button.mp3", true);
         },
         true, false, false},
        {"effects stopped", QelSound::stopAllEffects, false, false, false},
    };
    for (const Step& step : steps) {
        step.call();
        engine::awaitDecoded(*mixer);
        EXPECT_EQ(mixerSounds(), step.heard) << step.name;
        EXPECT_EQ(QelSound::checkMusicPlaying(), step.musicPlaying) << step.name;
        EXPECT_EQ(QelSound::checkPlayMusic(), step.musicLoaded) << step.name;
    }
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
}

// Holds of one clip overlap as one screen comes in over another: the clip stays until the last of them goes, and what
// plays it then plays on.
TEST_F(SoundTest, AClipIsHeldUntilItsLastHoldGoes) {
    constexpr const char* clip = "you are amazing.m4a";
    std::optional<QelEffectHold> leaving(clip);
    engine::awaitDecoded(*mixer);
    const std::size_t held = engine::heldSampleBytes(*mixer);
    EXPECT_GT(held, 0u);
    std::optional<QelEffectHold> coming(clip);
    leaving = std::nullopt;
    EXPECT_EQ(engine::heldSampleBytes(*mixer), held);
    QelSound::playEffect(clip, true);
    coming = std::nullopt;
    EXPECT_TRUE(mixerSounds());
    mixerPeak(); // its end, within the next second
    EXPECT_EQ(engine::heldSampleBytes(*mixer), 0u);
    EXPECT_FALSE(mixerSounds());
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
}

} // namespace
