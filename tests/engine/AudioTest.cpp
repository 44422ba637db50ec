#include "engine/audio/MixerAudio.h"
#include "tests/support/Damage.h"
#include "tests/support/EngineTest.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

using namespace engine;
using testing::ElementsAre;
using testing::HasSubstr;

// The real mixer on a device that takes its output as fast as it comes.
class AudioTest : public testing::Test {
protected:
    void open(const Path& assets, const char* driver = "disk") {
        SDL_setenv("SDL_AUDIODRIVER", driver, 1);
        SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
        audio = openAudio(assets, loader);
    }

    // Whether there is any sound in the next second that is mixed.
    static bool sounds() {
        struct Meter {
            int samplesLeft = 2 * 44100;
            bool heard = false;
            std::promise<void> done;
        } meter;
        Mix_SetPostMix(
            [](void* data, Uint8* bytes, int length) {
                Meter& m = *static_cast<Meter*>(data);
                if (m.samplesLeft <= 0)
                    return;
                m.heard = m.heard || std::any_of(bytes, bytes + length, [](Uint8 byte) { return byte != 0; });
                if ((m.samplesLeft -= length / 2) <= 0)
                    m.done.set_value();
            },
            &meter);
        meter.done.get_future().wait();
        Mix_SetPostMix(nullptr, nullptr);
        return meter.heard;
    }

    LogRecorder log;
    Loader loader;
    std::unique_ptr<Audio> audio;
};

TEST_F(AudioTest, VolumesAndPausesApplyToWhatAlreadyPlays) {
    open(assetsFolder);
    EXPECT_FALSE(sounds());
    audio->playMusic("BG.mp3", true);
    EXPECT_TRUE(sounds());
    audio->setMusicVolume(0);
    EXPECT_FALSE(sounds());
    audio->setMusicVolume(0.2f);
    audio->setMusicPaused(true);
    EXPECT_FALSE(sounds());
    EXPECT_FALSE(audio->musicPlaying());

    audio->setEffectsVolume(0);
    const Audio::EffectId effect = audio->playEffect("you are amazing.m4a", true);
    EXPECT_FALSE(sounds());
    audio->setEffectsVolume(1);
    EXPECT_TRUE(sounds());
    audio->setEffectPaused(effect, true);
    EXPECT_FALSE(sounds());
    audio->stopEffect(effect);

    audio->playEffect("car.mp3", true);
    audio->stopEffect(effect);
    EXPECT_TRUE(sounds()) << "a stale id stops nothing, although its channel is in use again";
    audio->unloadEffect("car.mp3");
    EXPECT_FALSE(sounds());
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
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
        for (const Damage& damage : damagesTo(assetsFolder / original)) {
            const std::string name = damage.name + " " + original;
            damage.writeTo(scratch.path() / name);
            for (int twice = 0; twice < 2; ++twice)
                original == "BG.mp3" ? audio->playMusic(name, true) : void(audio->playEffect(name, false));
            EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr(name)));
        }
    }
}

} // namespace
