#include "engine/audio/SoundDecoder.h"
#include "tests/support/Damage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Mixer.h"

#include <future>

namespace {

using namespace engine;
using testing::ElementsAre;
using testing::HasSubstr;

// The real mixer, without an engine.
class AudioTest : public testing::Test {
protected:
    void open(const Path& assets, const char* driver = "disk") { audio = openMixer(assets, loader, driver); }

    LogRecorder log;
    Loader loader;
    std::unique_ptr<Audio> audio;
};

TEST_F(AudioTest, VolumesAndPausesApplyToWhatAlreadyPlays) {
    open(assetsFolder);
    EXPECT_FALSE(mixerSounds());
    audio->playMusic("BG.mp3", true);
    EXPECT_TRUE(mixerSounds());
    audio->setMusicVolume(0);
    EXPECT_FALSE(mixerSounds());
    audio->setMusicVolume(0.2f);
    audio->setMusicPaused(true);
    EXPECT_FALSE(mixerSounds());
    EXPECT_FALSE(audio->musicPlaying());

    audio->setEffectsVolume(0);
    const Audio::EffectId effect = audio->playEffect("you are amazing.m4a", true);
    EXPECT_FALSE(mixerSounds());
    audio->setEffectsVolume(1);
    EXPECT_TRUE(mixerSounds());
    audio->setEffectPaused(effect, true);
    EXPECT_FALSE(mixerSounds());
    audio->stopEffect(effect);

    audio->playEffect("car.mp3", true);
    audio->stopEffect(effect);
    EXPECT_TRUE(mixerSounds()) << "a stale id stops nothing, although its channel is in use again";
    audio->unloadEffect("car.mp3");
    EXPECT_FALSE(mixerSounds());
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
}

// Music streams as it plays. What is heard is what the sound decoder makes of the file, to the rounding, and it loops
// with no gap and nothing left over.
TEST_F(AudioTest, MusicIsHeardAsItDecodesAndLoopsSeamlessly) {
    open(assetsFolder);
    const Samples whole = SoundDecoder().decode(assetsFolder / "BG.mp3");
    constexpr std::size_t second = std::size_t{2} * 44100;
    ASSERT_GT(whole.size(), 60 * second);
    ASSERT_NE(whole.front(), 0); // so that the music begins with the first sound heard
    Samples heard;               // from the music's first sample, which the device may mix only seconds later
    std::promise<void> done;
    setMixMeter([&](std::span<const std::int16_t> samples) {
        const auto sound =
            heard.empty() ? std::ranges::find_if(samples, [](int s) { return s != 0; }) : samples.begin();
        if (heard.size() < whole.size() + second && sound != samples.end()) {
            heard.insert(heard.end(), sound, samples.end());
            if (heard.size() >= whole.size() + second)
                done.set_value();
        }
    });
    audio->playMusic("BG.mp3", true);
    done.get_future().wait();
    setMixMeter(nullptr);

    std::size_t wrong = 0;
    for (std::size_t i = 0; i < heard.size(); ++i)
        wrong += std::abs(heard[i] - whole[i % whole.size()]) > 1;
    EXPECT_EQ(wrong, 0u);
}

// The loader opens the device, which may not be open yet when the first sound is asked for.
TEST_F(AudioTest, ASoundAskedForBeforeTheDeviceIsOpenIsHeard) {
    useMixerDriver();
    for (const bool loaderRuns : {false, true}) {
        Loader opener;
        if (loaderRuns)
            opener.start();
        const std::unique_ptr<Audio> early = openAudio(assetsFolder, opener);
        early->playMusic("BG.mp3", true);
        EXPECT_TRUE(mixerSounds()) << loaderRuns;
    }
}

TEST_F(AudioTest, WithoutADeviceThereIsSilence) {
    open(assetsFolder, "no such driver");
    audio->playMusic("BG.mp3", true);
    EXPECT_EQ(audio->playEffect("car.mp3", false), 0u);
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
}

TEST_F(AudioTest, ADamagedSoundGetsOneLine) {
    const Scratch scratch;
    open(scratch.path());
    for (const std::string original : {"car.mp3", "you are amazing.m4a", "BG.mp3"}) {
        for (const Damage& damage : allDamagesTo(assetsFolder / original)) {
            const std::string name = damage.name + " " + original;
            damage.writeTo(scratch.path() / name);
            for (int twice = 0; twice < 2; ++twice)
                original == "BG.mp3" ? audio->playMusic(name, true) : void(audio->playEffect(name, false));
            EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr(name)));
        }
    }
}

} // namespace
