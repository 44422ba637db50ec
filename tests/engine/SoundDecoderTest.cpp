#include "engine/audio/SoundDecoder.h"
#include "tests/support/EngineTest.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace engine;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// With the stand-in for the decoder's program, which answers as the sound's file says.
class SoundDecoderTest : public testing::Test {
protected:
    // Whatever the test did, each program that it started has ended and is reaped.
    void TearDown() override { EXPECT_TRUE(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD); }

    Path sound(const std::string& name, const std::string& content) const {
        Path file = scratch.path() / (name + ".mp3");
        replaceFile(file, content);
        return file;
    }

    // That of the program that decodes the next sound; 0 if it can't.
    pid_t pidOf(SoundDecoder& decoder) const {
        const Samples samples = decoder.decode(sound("pid", "pid\n"));
        pid_t pid = 0;
        if (samples.size() * sizeof(Samples::value_type) == sizeof pid)
            std::memcpy(&pid, samples.data(), sizeof pid);
        return pid;
    }

    LogRecorder log;
    Scratch scratch;
};

TEST_F(SoundDecoderTest, AProgramThatFailsLosesOnlyItsSoundWithOneLineThatSaysWhy) {
    const std::string someSamples(1000, 'x');
    const std::vector<std::tuple<std::string, std::string, std::string, bool>> cases{
        // name, what the program does, the line's cause, whether the same program serves the next sound
        {"its own failure", "serve\nerror it is not a sound\n", ": it is not a sound", true},
        {"killed", "die\nok 400000\n" + someSamples, "stopped short: it was killed by signal 9 (Killed)", false},
        {"short", "exit\nok 400000\n" + someSamples, "stopped short: it ended with status 0", false},
        {"too much", "exit\nok 1073741824\n", "offered 1 GiB, more than the 64 MiB allowed", false},
        {"half a frame", "serve\nok 6\n" + someSamples, "answered with nonsense", false},
        {"garbage", "serve\n\x89PNG\r\n", "answered with nonsense", false},
        {"an endless line", "serve\nerror " + someSamples, "answered with nonsense", false},
    };
    for (const auto& [name, content, cause, servesAgain] : cases) {
        SoundDecoder decoder(STAND_IN_DECODER);
        const pid_t first = pidOf(decoder);
        EXPECT_THAT(decoder.decode(sound(name, content)), IsEmpty()) << name;
        EXPECT_THAT(log.takeErrors(), ElementsAre(AllOf(HasSubstr(name + ".mp3: "), HasSubstr(cause))));
        const pid_t next = pidOf(decoder);
        EXPECT_NE(next, 0) << name << ": the next sound is heard";
        EXPECT_EQ(next == first, servesAgain) << name;
    }
}

TEST_F(SoundDecoderTest, AMissingProgramGetsOneLineForAllTheSoundsOfAllDecoders) {
    for (int twice = 0; twice < 2; ++twice) {
        SoundDecoder decoder(scratch.path() / "no decoder");
        EXPECT_THAT(decoder.decode(sound("a", "pid\n")), IsEmpty());
        EXPECT_FALSE(decoder.isWhole(sound("b", "pid\n")));
    }
    EXPECT_THAT(log.takeErrors(), ElementsAre(AllOf(HasSubstr("no decoder"), HasSubstr("No such file"))));
}

// A JVM may hold descriptors without close-on-exec, an environment of its own, and SIGPIPE ignored.
TEST_F(SoundDecoderTest, TheProgramHasOnlyItsSocketAndTheStandardOutputAndErrorOfTheGame) {
    const int leaked = open("/dev/null", O_RDONLY);
    setenv("VELMORA_INHERITED", "1", 1);
    std::signal(SIGPIPE, SIG_IGN);
    SoundDecoder(STAND_IN_DECODER).decode(sound("inherited", "inherited\n"));
    std::signal(SIGPIPE, SIG_DFL);
    unsetenv("VELMORA_INHERITED");
    close(leaked);
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr(": descriptors 0 1 2; variables 0; SIGPIPE default")));
}

// The request then meets a closed socket, which must not raise SIGPIPE in the game.
TEST_F(SoundDecoderTest, AProgramThatEndedBetweenSoundsCostsOnlyTheNext) {
    SoundDecoder decoder(STAND_IN_DECODER);
    const pid_t program = pidOf(decoder);
    EXPECT_THAT(decoder.decode(sound("last", "exit\nerror it ends\n")), IsEmpty());
    siginfo_t ended{};
    waitid(P_PID, static_cast<id_t>(program), &ended, WEXITED | WNOWAIT);
    EXPECT_EQ(pidOf(decoder), 0);
    EXPECT_NE(pidOf(decoder), 0);
    EXPECT_THAT(log.takeErrors(),
                ElementsAre(HasSubstr("it ends"), HasSubstr("stopped short: it ended with status 0")));
}

TEST_F(SoundDecoderTest, StoppingEndsAReadUnderWayQuietlyAndBeginsNoOther) {
    const Path pipe = scratch.path() / "pipe";
    mkfifo(pipe.c_str(), 0600);
    SoundDecoder decoder(STAND_IN_DECODER);
    const Path hanging = sound("hang", "hang " + pipe.string() + "\n");
    std::future<Samples> read = std::async(std::launch::async, [&] { return decoder.decode(hanging); });
    const std::ifstream opened(pipe); // once the program has the request
    decoder.stop();
    EXPECT_THAT(read.get(), IsEmpty());
    EXPECT_EQ(pidOf(decoder), 0);
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

// The real program holds at most some minutes of sound, however small the file.
TEST_F(SoundDecoderTest, ASoundThatDecodesToMoreThanTheGameTakesIsRefused) {
    const std::string music = readFile(assetsFolder / "BG.mp3", sizeLimit::sound).value();
    std::string sixTimes;
    for (int time = 0; time < 6; ++time)
        sixTimes += music;
    SoundDecoder decoder;
    EXPECT_THAT(decoder.decode(sound("long", sixTimes)), IsEmpty());
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("long.mp3: it decodes to more than the 64 MiB allowed")));
}

} // namespace
