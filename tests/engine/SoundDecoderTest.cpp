#include "engine/audio/SoundDecoder.h"
#include "engine/audio/decoder/Protocol.h"
#include "engine/audio/decoder/Sandbox.h"
#include "tests/support/EngineTest.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// Once killed, a process ends in the kernel's own time.
bool endsSoon(pid_t pid) {
    for (int wait = 0; wait < 200 && !hasEnded(pid); ++wait)
        std::this_thread::sleep_for(10ms);
    return hasEnded(pid);
}

TEST_F(SoundDecoderTest, AProgramThatFailsLosesOnlyItsSoundWithOneLineThatSaysWhy) {
    const std::string someSamples(1000, 'x');
    const std::string enoughForTheLimit(16 << 10, 'x'); // a file of this size could hold more than is allowed
    const Path handedOn = scratch.path() / "child";
    const std::vector<std::tuple<std::string, std::string, std::string, bool>> cases{
        // name, what the program does, the line's cause, whether the same program serves the next sound
        {"its own failure", "serve\nerror it is not a sound\n", ": it is not a sound", true},
        {"samples after its failure", "serve\nerror it is not a sound\n" + someSamples,
         ": it is not a sound; the sound decoder sent more after it, and was ended", false},
        {"nothing", "serve\nok 0\n", "the sound decoder found no sound in it", true},
        {"more than announced", "serve\nok 8\n" + someSamples,
         "the sound decoder sent more than the 8 bytes that it announced, and was ended", false},
        {"killed", "die\nok 400000\n" + someSamples, "stopped short: it was killed by signal 4 (Illegal instruction)",
         false},
        {"aborted", "abort\nok 400000\n" + someSamples, "stopped short: it was killed by signal 6 (Aborted)", false},
        {"short", "exit\nok 400000\n" + someSamples, "stopped short: it ended with status 0", false},
        {"too much", "exit\nok 1073741824\n", "offered 1 GiB, more than the 82 KiB that a file of its size can hold",
         false},
        {"just too much", "serve\nok 67108868\n" + enoughForTheLimit,
         "offered 67108868 bytes, more than the 67108864 bytes allowed", false},
        {"half a frame", "serve\nok 6\n" + someSamples, "answered with nonsense", false},
        {"garbage", "serve\n\x89PNG\r\n", "answered with nonsense", false},
        {"an endless line", "serve\nerror " + someSamples, "answered with nonsense", false},
        {"silent", "serve\n", "took more than 0.7 s, and was ended", false},
        {"a promise", "serve\nok 400000\n" + someSamples, "took more than 0.7 s, and was ended", false},
        {"stopped", "serve\nok 4000\n", "took more than 0.7 s, and was ended", false},
        {"handed on", "hand " + handedOn.string() + "\n", "stopped short: it ended with status 0", false},
    };
    for (const auto& [name, content, cause, servesAgain] : cases) {
        SoundDecoder decoder(STAND_IN_DECODER, testDeadline);
        const pid_t first = pidOf(decoder);
        if (name == "stopped")
            kill(first, SIGSTOP);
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
    EXPECT_TRUE(endsSoon(child)) << "what the program started ends with it";
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

// The game, stopped as a suspend stops it while the program decodes: the answer that waits for it when it goes on is
// taken, as the time that it stood still is not the program's.
TEST_F(SoundDecoderTest, AnAnswerThatCameWhileTheGameWasStoppedIsTaken) {
    const auto stopAndDecode = [&] {
        bool heard = false;
        {
            SoundDecoder decoder(STAND_IN_DECODER, testDeadline);
            pidOf(decoder); // once the program runs
            auto samples = std::async(std::launch::async,
                                      [&] { return decoder.decode(sound("late", "late 200\nok 8\n12345678")); });
            std::this_thread::sleep_for(100ms);
            const pid_t game = getpid();
            const pid_t waker = fork();
            if (waker == 0) {
                std::this_thread::sleep_for(2s);
                kill(game, SIGCONT);
                _exit(0);
            }
            raise(SIGSTOP);
            waitpid(waker, nullptr, 0);
            heard = samples.get().size() == 4;
        }
        std::exit(heard ? 0 : 1);
    };
    EXPECT_EXIT(stopAndDecode(), testing::ExitedWithCode(0), "^$");
}

// A read may be given less room than its file could hold, as by a store that is nearly full: more is refused unread,
// in exact bytes where the rounded sizes would read as the same figure.
TEST_F(SoundDecoderTest, AnAnswerPastTheRoomGivenIsRefusedBeforeItIsRead) {
    SoundDecoder decoder(STAND_IN_DECODER, testDeadline);
    EXPECT_THAT(decoder.decode(sound("room", "serve\nok 8\n12345678"), 4), IsEmpty());
    // A file large enough to hold more than that room.
    EXPECT_THAT(decoder.decode(sound("room", "serve\nok 1049576\n" + std::string(400, '\0')), std::size_t{1} << 20),
                IsEmpty());
    EXPECT_THAT(log.takeErrors(),
                ElementsAre(HasSubstr("room.m4a: the sound decoder offered 8 bytes, more than the 4 bytes that the "
                                      "sounds held have room for"),
                            HasSubstr("room.m4a: the sound decoder offered 1049576 bytes, more than the 1048576 bytes "
                                      "that the sounds held have room for")));
    EXPECT_EQ(decoder.decode(sound("room", "serve\nok 8\n12345678"), 8).size(), 4u);
}

// A game that inherits SIGCHLD ignored would have its programs reaped as they end, and then a signal for one might
// reach another process that has its number. The game takes its children back.
TEST_F(SoundDecoderTest, AnIgnoredSigchldIsSetBackSoThatEachProgramIsReapedByTheGame) {
    std::signal(SIGCHLD, SIG_IGN);
    SoundDecoder decoder(STAND_IN_DECODER, testDeadline);
    EXPECT_THAT(decoder.decode(sound("crash", "die\n")), IsEmpty());
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("crash.m4a: the sound decoder stopped short: it was killed")));
    struct sigaction now {};
    sigaction(SIGCHLD, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// Only a program that is not there, or may not be run, is missing; any other failure to start it may pass, and costs
// only the sounds that it meets, each with its line.
TEST_F(SoundDecoderTest, AMissingProgramGetsOneLineForAllTheSoundsOfAllDecoders) {
    const Path notRunnable = scratch.path() / "not runnable";
    replaceFile(notRunnable, "#!/bin/sh\n");
    for (const auto& [program, cause] :
         {std::pair(scratch.path() / "no decoder", "No such file"), std::pair(notRunnable, "Permission denied")}) {
        for (int twice = 0; twice < 2; ++twice) {
            SoundDecoder decoder(program);
            EXPECT_THAT(decoder.decode(sound("a", "pid\n")), IsEmpty());
            EXPECT_THAT(decoder.decode(sound("b", "pid\n")), IsEmpty());
        }
        EXPECT_THAT(log.takeErrors(), ElementsAre(AllOf(HasSubstr(program.filename()), HasSubstr(cause))));
    }
}

TEST_F(SoundDecoderTest, AProgramThatCantBeStartedForNowIsTriedAgainForTheNextSound) {
    SoundDecoder decoder(STAND_IN_DECODER, testDeadline);
    const Path file = sound("a", "pid\n");
    rlimit before{};
    getrlimit(RLIMIT_NOFILE, &before);
    const int free = dup(STDERR_FILENO); // the lowest free number, which the sound's file takes
    close(free);
    rlimit few = before;
    few.rlim_cur = static_cast<rlim_t>(free) + 1; // and so none is left for the socket
    setrlimit(RLIMIT_NOFILE, &few);
    const bool lost = decoder.decode(file).empty() && decoder.decode(file).empty();
    setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_TRUE(lost);
    const std::string why = "a.m4a: the sound decoder can't be started: Too many open files";
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr(why), HasSubstr(why)));
    EXPECT_NE(pidOf(decoder), 0);
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

// A JVM may hold descriptors without close-on-exec, an environment of its own, and SIGPIPE ignored. The game's standard
// error may be a terminal, which the program could read.
TEST_F(SoundDecoderTest, TheProgramHasOnlyItsSocketAndDevNull) {
    const int leaked = open("/dev/null", O_RDONLY);
    setenv("VELMORA_INHERITED", "1", 1);
    std::signal(SIGPIPE, SIG_IGN);
    SoundDecoder(STAND_IN_DECODER).decode(sound("inherited", "inherited\n"));
    std::signal(SIGPIPE, SIG_DFL);
    unsetenv("VELMORA_INHERITED");
    close(leaked);
    EXPECT_THAT(log.takeErrors(),
                ElementsAre(HasSubstr(": descriptors 0 socket 1 /dev/null 2 /dev/null; variables 0; SIGPIPE default")));
}

TEST_F(SoundDecoderTest, AProgramThatEndedBetweenSoundsCostsNone) {
    SoundDecoder decoder(STAND_IN_DECODER);
    const pid_t program = pidOf(decoder);
    EXPECT_THAT(decoder.decode(sound("last", "exit\nerror it ends\n")), IsEmpty());
    ASSERT_TRUE(endsSoon(program));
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

std::vector<pid_t> childrenOfThisProcess() {
    std::vector<pid_t> children;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream list(thread.path() / "children");
        for (pid_t child = 0; list >> child;)
            children.push_back(child);
    }
    return children;
}

// Whether a process that has `tag` among its arguments runs.
bool runsWith(const std::string& tag) {
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        const std::string name = process.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream commandLine(process.path() / "cmdline");
        for (std::string argument; std::getline(commandLine, argument, '\0');)
            if (argument == tag && !hasEnded(std::stoi(name)))
                return true;
    }
    return false;
}

void endAllWith(const std::string& tag) {
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        const std::string name = process.path().filename();
        std::ifstream commandLine(process.path() / "cmdline");
        for (std::string argument;
             name.find_first_not_of("0123456789") == std::string::npos && std::getline(commandLine, argument, '\0');)
            if (argument == tag)
                kill(std::stoi(name), SIGKILL);
    }
}

bool comesToRun(const std::string& tag, bool runs) {
    for (int wait = 0; wait < 200 && runsWith(tag) != runs; ++wait)
        std::this_thread::sleep_for(10ms);
    return runsWith(tag) == runs;
}

// As a system refuses namespaces to those who are not privileged: the game's call to make one fails, and so does any
// other way to make one.
void refuseNamespaces() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    const scmp_arg_cmp makesAUserNamespace{0, SCMP_CMP_MASKED_EQ, CLONE_NEWUSER, CLONE_NEWUSER};
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1, makesAUserNamespace);
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(unshare), 0);
    seccomp_load(filter);
    seccomp_release(filter);
}

// Whether the system lets this process make the namespaces that the decoder runs in; within a chroot, say, it does
// not, and the game does without them. Asked as the game asks, by the one system call that makes the process in them:
// a child that made them itself would have to be the only thread of its process, and a sanitizer's fork gives it a
// thread of its own.
bool namespacesGranted() {
    const auto child = static_cast<pid_t>(
        syscall(SYS_clone, CLONE_NEWUSER | CLONE_NEWPID | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
    if (child == 0)
        syscall(SYS_exit_group, 0); // with nothing before it, as the child has none of the parent's threads
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child;
}

// A program that starts a daemon, which leaves its session and lives on: it ends with the program when the decoder
// ends it, and when the game is killed, whether the system grants namespaces or not; where it refuses them, there is a
// line for --verbose.
TEST_F(SoundDecoderTest, NothingThatTheProgramStartsOutlivesIt) {
    struct Case {
        const char* name;
        bool refused;
        bool killed;
    };
    for (const Case& each :
         {Case{"ended", false, false}, Case{"the game killed", false, true},
          Case{"ended, without namespaces", true, false}, Case{"the game killed, without namespaces", true, true}}) {
        if (!each.refused && !namespacesGranted())
            continue; // the system refuses them to every case
        const std::string tag = "0.000" + std::to_string(getpid()) + std::to_string(each.refused + 2 * each.killed);
        const Path file = sound("daemon", "daemon " + tag + "\nok 4\nxxxx");
        std::array<int, 2> ready{};
        std::array<int, 2> go{};
        ASSERT_EQ(pipe(ready.data()), 0);
        ASSERT_EQ(pipe(go.data()), 0);
        const pid_t game = fork();
        if (game == 0) {
            close(go[1]); // so that the test's close ends the wait below
            if (each.refused)
                refuseNamespaces();
            {
                SoundDecoder decoder(STAND_IN_DECODER, testDeadline);
                bool right = decoder.decode(file).size() == 2;
                const std::vector<std::string> said = log.takeDebug();
                right = right && said.size() == size_t{each.refused} &&
                        (!each.refused || said[0].find("without namespaces of its own") != std::string::npos);
                char byte = right ? 'y' : 'n';
                [[maybe_unused]] const ssize_t told = write(ready[1], &byte, 1);
                [[maybe_unused]] const ssize_t heard = read(go[0], &byte, 1);
            } // which ends the program, as the game does at its end
            _exit(0);
        }
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 'y') << each.name << ": the sound is heard, with a line only where namespaces are refused";
        EXPECT_TRUE(comesToRun(tag, true)) << each.name;
        each.killed ? void(kill(game, SIGKILL)) : void(close(go[1]));
        int status = 0;
        waitpid(game, &status, 0);
        EXPECT_TRUE(comesToRun(tag, false)) << each.name << ": the daemon has ended";
        endAllWith(tag); // if not
        for (const int end : {ready[0], ready[1], go[0], go[1]})
            close(end);
    }
}

// A daemon that a library starts from the game, as a session bus, leaves the game's session and lives on. It is none
// of the program's, and outlives each of its ends; the game is never the subreaper of what it starts.
TEST_F(SoundDecoderTest, TheGameEndsNothingThatItDidNotStart) {
    for (const bool refused : {false, true}) {
        const std::string tag = "0.000" + std::to_string(getpid()) + "9" + std::to_string(int{refused});
        std::array<int, 2> told{};
        ASSERT_EQ(pipe(told.data()), 0);
        const pid_t game = fork();
        if (game == 0) {
            if (refused)
                refuseNamespaces();
            bool right = false;
            {
                SoundDecoder decoder(STAND_IN_DECODER, testDeadline);
                right = decoder.decode(sound("pid", "pid\n")).size() == 2;
                if (const pid_t starter = fork(); starter == 0) {
                    setsid();
                    if (fork() == 0)
                        execl("/bin/sleep", "sleep", "3600", tag.c_str(), nullptr);
                    _exit(0);
                } else {
                    waitpid(starter, nullptr, 0);
                }
                right = right && decoder.decode(sound("crash", "die\n")).empty() &&
                        decoder.decode(sound("pid", "pid\n")).size() == 2;
            }
            int subreaper = -1;
            prctl(PR_GET_CHILD_SUBREAPER, &subreaper);
            const char byte = right && subreaper == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t written = write(told[1], &byte, 1);
            _exit(0);
        }
        char byte = 0;
        EXPECT_EQ(read(told[0], &byte, 1), 1);
        waitpid(game, nullptr, 0);
        EXPECT_EQ(byte, 'y') << refused << ": every sound is heard, and the game is no subreaper";
        EXPECT_TRUE(comesToRun(tag, true)) << refused << ": the daemon lives";
        endAllWith(tag);
        close(told[0]);
        close(told[1]);
    }
}

std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child = 0; list >> child;)
        children.push_back(child);
    return children;
}

// The lines of a process's status, or of its limits, that start with one of `starts`.
std::vector<std::string> linesOf(pid_t pid, const char* file, std::initializer_list<std::string_view> starts) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/" + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(status, line);)
        if (std::ranges::any_of(starts, [&](std::string_view start) { return line.starts_with(start); }))
            lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    return lines;
}

// The real program runs under a keeper of the game's, in a PID namespace of their own in which the keeper is the first
// process; under its sandbox, within its bounds, with nothing of the game's open.
TEST_F(SoundDecoderTest, TheRealProgramRunsAloneConfinedAndBounded) {
    SoundDecoder decoder;
    EXPECT_THAT(decoder.decode(assetsFolder / "you are sharp.m4a"), testing::Not(IsEmpty()));
    const std::vector<pid_t> keepers = childrenOfThisProcess();
    ASSERT_EQ(keepers.size(), 1u);
    const std::vector<pid_t> programs = childrenOf(keepers[0]);
    ASSERT_EQ(programs.size(), 1u);
    const bool granted = namespacesGranted();
    const pid_t program = programs[0];
    EXPECT_THAT(linesOf(keepers[0], "status", {"NSpid:"}),
                ElementsAre("NSpid:\t" + std::to_string(keepers[0]) + (granted ? "\t1" : "")));
    EXPECT_THAT(linesOf(program, "status", {"Seccomp:", "NSpid:"}),
                ElementsAre("NSpid:\t" + std::to_string(program) + (granted ? "\t2" : ""), "Seccomp:\t2"));
    const std::vector<std::string> limits = linesOf(program, "limits", {"Max core", "Max data", "Max address"});
    ASSERT_EQ(limits.size(), 3u);
    EXPECT_THAT(limits[1], testing::MatchesRegex("Max core file size +0 +0 +bytes"));
    for (const std::string& bounded : {limits[0], limits[2]})
        EXPECT_THAT(bounded, testing::Not(HasSubstr("unlimited")));
    std::vector<std::string> open;
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/" + std::to_string(program) + "/fd")) {
        const std::string target = std::filesystem::read_symlink(descriptor).string();
        open.push_back(descriptor.path().filename().string() + " " + target.substr(0, target.find(':')));
    }
    std::ranges::sort(open);
    EXPECT_THAT(open, ElementsAre("0 socket", "1 /dev/null", "2 /dev/null"));
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

// Once confined, a process may use the descriptors that it has, memory within its bounds, and abort; anything else ends
// it.
TEST(DecoderSandboxTest, AConfinedProcessCanDoNothingButUseWhatItHas) {
    std::array<int, 2> given{};
    ASSERT_EQ(pipe(given.data()), 0);
    constexpr int done = 0;
    constexpr int refused = -1; // the call failed, and the process lives on
    const auto mapped = [](std::size_t bytes, int protection) {
        void* memory = mmap(nullptr, bytes, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        return memory != MAP_FAILED;
    };
    const std::vector<std::tuple<std::string, std::function<bool()>, int>> cases{
        // name, what it does, and how that ends: done, refused, or by a signal
        {"use what it has",
         [&] {
             std::vector<char> memory(8 << 20, 'x');
             char byte = 0;
             return write(given[1], memory.data(), 1) == 1 && read(given[0], &byte, 1) == 1 && byte == 'x';
         },
         done},
        {"hold the largest clip",
         [] {
             std::vector<std::int16_t> samples;
             samples.reserve(decoderProtocol::mostBytes / sizeof(std::int16_t));
             samples.resize(samples.capacity(), 1);
             return samples.back() == 1;
         },
         done},
        {"map 1 GiB", [&] { return mapped(std::size_t{1} << 30, PROT_READ | PROT_WRITE); }, refused},
        {"grow its heap by 1 GiB",
         [] {
             const long end = syscall(SYS_brk, 0) + (1L << 30); // the break is where it was if it can't move
             return syscall(SYS_brk, end) == end;
         },
         refused},
        {"abort", []() -> bool { std::abort(); }, SIGABRT},
        {"open a file", [] { return open("/etc/hostname", O_RDONLY) >= 0; }, SIGSYS},
        {"start a process", [] { return fork() >= 0; }, SIGSYS},
        {"run a program", [] { return execl("/bin/true", "true", nullptr) == 0; }, SIGSYS},
        {"make a socket", [] { return socket(AF_UNIX, SOCK_STREAM, 0) >= 0; }, SIGSYS},
        {"signal a process", [] { return kill(getppid(), 0) == 0; }, SIGSYS},
        {"abort another", [] { return syscall(SYS_tgkill, getppid(), getppid(), SIGABRT) == 0; }, SIGSYS},
        {"map memory to run", [&] { return mapped(4096, PROT_READ | PROT_EXEC); }, SIGSYS},
    };
    for (const auto& [name, call, ending] : cases) {
        const pid_t child = fork();
        if (child == 0) // which ends with the one call that ends a process, with nothing before it
            syscall(SYS_exit_group, !decoderSandbox::confine() ? 2 : call() ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        if (ending == done || ending == refused)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (ending == done ? 0 : 1)) << name << ": " << status;
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending) << name << ": " << status;
    }
    close(given[0]);
    close(given[1]);
}

} // namespace
