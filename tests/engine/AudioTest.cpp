#include "engine/audio/Mp3.h"
#include "engine/audio/SoundDecoder.h"
#include "tests/support/Damage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Mixer.h"

#include <SDL.h>

#include <array>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace engine;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The real mixer, without an engine.
class AudioTest : public testing::Test {
protected:
    void open(const Path& assets, const char* driver = "disk") { audio = openMixer(assets, loader, driver); }

    // Asked for, and decoded.
    void preload(std::initializer_list<const char*> names) {
        for (const char* name : names)
            audio->preloadEffect(name);
        awaitDecoded(*audio);
    }

    // What the mix gives of the effect, alone, from its first sound on: `count` samples, or what came of them within
    // ten seconds.
    Samples heardOf(const std::string& name, std::size_t count) {
        Samples heard;
        std::promise<void> done;
        setMixMeter([&](std::span<const std::int16_t> samples) {
            const auto sound =
                heard.empty() ? std::ranges::find_if(samples, [](int s) { return s != 0; }) : samples.begin();
            if (heard.size() < count && sound != samples.end()) {
                heard.insert(heard.end(), sound, samples.end());
                if (heard.size() >= count)
                    done.set_value();
            }
        });
        audio->playEffect(name, false);
        done.get_future().wait_for(std::chrono::seconds(10));
        setMixMeter(nullptr);
        heard.resize(std::min(heard.size(), count));
        return heard;
    }

    LogRecorder log;
    Loader loader;
    std::unique_ptr<Audio> audio;
};

constexpr const char* clip = "you are amazing.m4a";

// As the sound program decodes it, from its first sound on.
Samples decodedClip() {
    Samples samples = SoundDecoder().decode(assetsFolder / clip);
    samples.erase(samples.begin(), std::ranges::find_if(samples, [](int s) { return s != 0; }));
    return samples;
}

// Every AAC clip is decoded from the start, and waits on disk until it is asked for: then it is in memory, and heard
// as it was decoded, until it is let go. It comes back whole the next time.
TEST_F(AudioTest, AClipWaitsOnDiskUntilItIsAskedFor) {
    const Scratch store;
    audio = openMixer(assetsFolder, loader, "disk", store.path());
    EXPECT_EQ(heldSampleBytes(*audio), 0u);
    const Samples whole = decodedClip();
    ASSERT_GT(whole.size(), 44100u);
    for (int twice = 0; twice < 2; ++twice) {
        preload({clip});
        EXPECT_GE(heldSampleBytes(*audio), whole.size() * sizeof(Samples::value_type));
        EXPECT_EQ(heardOf(clip, whole.size()), whole);
        audio->unloadEffect(clip);
        EXPECT_EQ(heldSampleBytes(*audio), 0u);
    }
    EXPECT_NE(unnamedFileIn(store.path()), -1);
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

// Clips asked for as the audio opens come before the program has decoded them: one that is still held then is kept as
// it arrives, and one that was let go meanwhile is not.
TEST_F(AudioTest, AClipAskedForBeforeItIsDecodedIsKeptAsItArrives) {
    const Scratch store;
    useMixerDriver();
    audio = openAudio(assetsFolder, loader, store.path());
    audio->preloadEffect(clip);
    audio->preloadEffect("touch-sound.m4a");
    audio->unloadEffect("touch-sound.m4a");
    loader.start();
    awaitDecoded(*audio);
    EXPECT_EQ(heldSampleBytes(*audio), SoundDecoder().decode(assetsFolder / clip).size() * sizeof(Samples::value_type));
    const Samples whole = decodedClip();
    EXPECT_EQ(heardOf(clip, whole.size()), whole);
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

// Without a store, or with no room in it, every clip stays in memory with one line for them all, and plays.
TEST_F(AudioTest, WhereTheClipsCantWaitOnDiskTheyStayInMemory) {
    const Scratch store;
    const Samples whole = decodedClip();
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "no folder" : "no room");
        missing ? void(audio = openMixer(assetsFolder, loader, "disk", store.path() / "missing"))
                : withoutRoom([&] { audio = openMixer(assetsFolder, loader, "disk", store.path()); });
        EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr(missing ? "No such file" : "File too large")));
        const std::size_t held = heldSampleBytes(*audio);
        EXPECT_GT(held, std::size_t{2} << 20);
        preload({clip});
        EXPECT_EQ(heardOf(clip, whole.size()), whole);
        audio->unloadEffect(clip);
        EXPECT_EQ(heldSampleBytes(*audio), held);
        audio = nullptr;
    }
}

// A store cut short costs the clip whose samples are gone, with a line that names it; the rest plays on.
TEST_F(AudioTest, AStoreCutShortCostsOnlyTheClipThatIsGone) {
    const Scratch store;
    audio = openMixer(assetsFolder, loader, "disk", store.path());
    ASSERT_EQ(ftruncate(unnamedFileIn(store.path()), 0), 0);
    for (int twice = 0; twice < 2; ++twice) {
        preload({clip});
        EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr(std::string(clip) + ": its stored copy is cut short")));
        EXPECT_EQ(audio->playEffect(clip, false), 0u);
        audio->unloadEffect(clip);
    }
    preload({"car.mp3"});
    audio->playEffect("car.mp3", true);
    EXPECT_TRUE(mixerSounds());
}

TEST_F(AudioTest, VolumesAndPausesApplyToWhatAlreadyPlays) {
    open(assetsFolder);
    preload({"you are amazing.m4a", "car.mp3"});
    EXPECT_FALSE(mixerSounds());
    audio->playMusic("BG.mp3", true);
    awaitDecoded(*audio); // its check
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
    audio->stopAllEffects();
    EXPECT_FALSE(mixerSounds());
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

// Music streams as it plays. What is heard is what the MP3 library makes of the file, to the rounding, and it loops
// with no gap and nothing left over.
TEST_F(AudioTest, MusicIsHeardAsItDecodesAndLoopsSeamlessly) {
    open(assetsFolder);
    const Samples whole = decodeMp3(assetsFolder / "BG.mp3");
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

// Nothing waits for the device, which the loader opens once it starts, nor opens it or decodes on the calling thread;
// what was asked of the mix before is heard.
TEST_F(AudioTest, ASoundAskedForBeforeTheDeviceIsOpenIsHeard) {
    useMixerDriver();
    const std::unique_ptr<Audio> early = openAudio(assetsFolder, loader, desktop::temporaryFolder());
    early->playMusic("BG.mp3", true);
    EXPECT_NE(early->playEffect("car.mp3", true), 0u);
    EXPECT_FALSE(setMixMeter(nullptr)) << "no device is open yet";
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone; // such as the folder's own
        EXPECT_NE(std::filesystem::read_symlink(descriptor, gone).filename(), "BG.mp3") << "the music is not opened";
    }
    loader.start();
    awaitDecoded(*early);
    EXPECT_TRUE(mixerSounds());
}

// The device's open may block, here on a pipe that SDL's disk driver writes to. The standard error stays the
// process's own all the while, so that nothing another thread says meanwhile is lost.
TEST_F(AudioTest, TheStandardErrorStaysWhileTheDeviceOpens) {
    const Scratch scratch;
    const Path pipe = scratch.path() / "device";
    mkfifo(pipe.c_str(), 0600);
    useMixerDriver();
    SDL_setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
    const auto standardError = [] { return std::filesystem::read_symlink("/proc/self/fd/2"); };
    const Path before = standardError();
    audio = openAudio(assetsFolder, loader, desktop::temporaryFolder());
    loader.start();
    const int device = ::open(pipe.c_str(), O_RDONLY | O_CLOEXEC); // once the device opens its end
    EXPECT_EQ(standardError(), before);
    std::future<void> drained = std::async(std::launch::async, [device] {
        std::array<char, 4096> bytes{};
        while (read(device, bytes.data(), bytes.size()) > 0) {
        }
        close(device);
    });
    awaitDecoded(*audio);
    audio = nullptr; // which closes the device, and so ends the drain
    drained.get();
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

TEST_F(AudioTest, WithoutADeviceThereIsSilenceWithOneLine) {
    open(assetsFolder, "no such driver");
    audio->playMusic("BG.mp3", true);
    EXPECT_EQ(audio->playEffect("car.mp3", false), 0u);
    EXPECT_FALSE(audio->musicPlaying());
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("Playing without sound: ")));
}

// A device that goes in the middle of a run, here one that can't take what is mixed, costs all that follows with one
// line, and the game plays on.
TEST_F(AudioTest, ADeviceThatGoesCostsTheRestWithOneLine) {
    useMixerDriver();
    SDL_setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    audio = openAudio(assetsFolder, loader, desktop::temporaryFolder());
    loader.start();
    preload({"car.mp3"});
    bool playing = true;
    for (int wait = 0; wait < 1000 && playing; ++wait) {
        playing = audio->playEffect("car.mp3", false) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // while the device mixes its first buffer
    }
    EXPECT_FALSE(playing);
    audio->playMusic("BG.mp3", true);
    EXPECT_FALSE(audio->musicPlaying());
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("The sound device has gone")));
}

TEST_F(AudioTest, ADamagedSoundGetsOneLine) {
    const Scratch scratch;
    open(scratch.path());
    for (const std::string original : {"car.mp3", "you are amazing.m4a", "BG.mp3"}) {
        for (const Damage& damage : allDamagesTo(assetsFolder / original)) {
            const std::string name = damage.name + " " + original;
            damage.writeTo(scratch.path() / name);
            for (int twice = 0; twice < 2; ++twice) {
                original == "BG.mp3" ? audio->playMusic(name, true) : void(audio->playEffect(name, false));
                awaitDecoded(*audio);
            }
            EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr(name)));
        }
    }
}

// The MP3 library refuses at once what would decode to more than the game takes: here some seven minutes of silence.
TEST_F(AudioTest, AnMp3ThatDecodesToMoreThanTheGameTakesIsRefused) {
    // One frame of silence at 8 kHz, 72 ms; a file of frames alone, with no header to give its length.
    std::string frame(72, '\0');
    frame.replace(0, 9, "\xff\xe3\x18\xc4\xc4\x00\x00\x03\x48", 9);
    std::string frames;
    for (int i = 0; i < 6000; ++i)
        frames += frame;
    const Scratch scratch;
    replaceFile(scratch.path() / "long.mp3", frames);
    EXPECT_THAT(decodeMp3(scratch.path() / "long.mp3"), IsEmpty());
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("long.mp3: it decodes to more than the 64 MiB allowed")));
}

} // namespace
