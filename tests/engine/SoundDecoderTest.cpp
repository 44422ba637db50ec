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
using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Short, so that a program that never answers costs the test little; long enough for one that answers at once.
constexpr DecoderDeadline testDeadline{.base = 700ms, .perMebibyte = 0ms};

// With the stand-in for the decoder's program, which answers as the sound's file says.
class SoundDecoderTest : public testing::Test {
protected:
    // Whatever the test did, each program that it started has ended and is reaped.
    void TearDown() override { EXPECT_TRUE(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD); }

    Path sound(const std::string& name, const std::string& content) const {
        Path file = scratch.path() / (name + ".m4a");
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

// Gone, or a zombie that is no longer ours to reap.
bool hasEnded(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string number;
    std::string name;
    std::string state;
    return !(status >> number >> name >> state) || state == "Z";
}

TEST_F(SoundDecoderTest, AProgramThatFailsLosesOnlyItsSoundWithOneLineThatSaysWhy) {
    const std::string someSamples(1000, 'x');
    const Path handedOn = scratch.path() / "child";
    const std::vector<std::tuple<std::string, std::string, std::string, bool>> cases{
        // name, what the program does, the line's cause, whether the same program serves the next sound
        {"its own failure", "serve\nerror it is not a sound\n", ": it is not a sound", true},
        {"samples after its failure", "serve\nerror it is not a sound\n" + someSamples, ": it is not a sound", false},
        {"killed", "die\nok 400000\n" + someSamples, "stopped short: it was killed by signal 9 (Killed)", false},
        {"short", "exit\nok 400000\n" + someSamples, "stopped short: it ended with status 0", false},
        {"too much", "exit\nok 1073741824\n", "offered 1 GiB, more than the 64 MiB allowed", false},
        {"half a frame", "serve\nok 6\n" + someSamples, "answered with nonsense", false},
        {"garbage", "serve\n\x89PNG\r\n", "answered with nonsense", false},
        {"an endless line", "serve\nerror " + someSamples, "answered with nonsense", false},
        {"silent", "serve\n", "took more than 0.7 s, and was ended", false},
        {"a promise", "serve\nok 67108864\n" + someSamples, "took more than 0.7 s, and was ended", false},
        {"stopped", "stop\nok 400000\n", "took more than 0.7 s, and was ended", false},
        {"handed on", "hand " + handedOn.string() + "\n", "stopped short: it ended with status 0", false},
    };
    for (const auto& [name, content, cause, servesAgain] : cases) {
        SoundDecoder decoder(STAND_IN_DECODER, testDeadline);
        const pid_t first = pidOf(decoder);
        EXPECT_THAT(decoder.decode(sound(name, content)), IsEmpty()) << name;
        EXPECT_THAT(log.takeErrors(), ElementsAre(AllOf(HasSubstr(name + ".m4a: "), HasSubstr(cause))));
        const pid_t next = pidOf(decoder);
        EXPECT_NE(next, 0) << name << ": the next sound is heard";
        EXPECT_EQ(next == first, servesAgain) << name;
        EXPECT_TRUE(hasEnded(first) == !servesAgain) << name;
    }
    pid_t child = 0;
    std::ifstream(handedOn) >> child;
    ASSERT_NE(child, 0);
    for (int wait = 0; wait < 100 && !hasEnded(child); ++wait)
        std::this_thread::sleep_for(10ms); // the kill is sent; the kernel ends the child in its own time
    EXPECT_TRUE(hasEnded(child)) << "what the program started ends with it";
}

TEST_F(SoundDecoderTest, AMissingProgramGetsOneLineForAllTheSoundsOfAllDecoders) {
    for (int twice = 0; twice < 2; ++twice) {
        SoundDecoder decoder(scratch.path() / "no decoder");
        EXPECT_THAT(decoder.decode(sound("a", "pid\n")), IsEmpty());
        EXPECT_THAT(decoder.decode(sound("b", "pid\n")), IsEmpty());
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

TEST_F(SoundDecoderTest, AProgramThatEndedBetweenSoundsCostsNone) {
    SoundDecoder decoder(STAND_IN_DECODER);
    const pid_t program = pidOf(decoder);
    EXPECT_THAT(decoder.decode(sound("last", "exit\nerror it ends\n")), IsEmpty());
    siginfo_t ended{};
    waitid(P_PID, static_cast<id_t>(program), &ended, WEXITED | WNOWAIT);
    const pid_t next = pidOf(decoder);
    EXPECT_NE(next, 0);
    EXPECT_NE(next, program);
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("it ends")));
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
    EXPECT_THAT(log.takeErrors(), IsEmpty()) << "not even that it passed its deadline";
}

// The real program, on a sound that decodes to far more than the game takes, sends no samples with its refusal, and so
// stays in step for the next. The sound is 400 s of silence (ffmpeg -f lavfi -i anullsrc=r=7350:cl=mono -t 400 -c:a
// aac -b:a 1k), which takes the program a while under the sanitizers on a busy machine.
TEST_F(SoundDecoderTest, TheRealProgramRefusesASoundThatDecodesToMoreThanTheGameTakesAndServesTheNext) {
    SoundDecoder decoder(DecoderDeadline{.base = 60s});
    EXPECT_THAT(decoder.decode(assetsFolder / "../tests/data/long.m4a"), IsEmpty());
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("long.m4a: it decodes to more than the 64 MiB allowed")));
    EXPECT_THAT(decoder.decode(assetsFolder / "you are sharp.m4a"), testing::Not(IsEmpty()));
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

} // namespace
