#include "engine/host/Desktop.h"
#include "Classes/AppDelegate.h"
#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/help.h"
#include "desktop/DesktopHost.h"
#include "engine/core/Mailbox.h"
#include "engine/host/Device.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ForeignWindow.h"
#include "tests/support/Program.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <pwd.h>

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// The exit status and the output of the real program, started by the shell in a folder of no importance.
std::pair<int, std::string> run(const std::string& command) {
    return runProgram({"/bin/sh", "-c", "cd / && " + command});
}

TEST(ProgramTest, SaysInOneLineWhyItDoesNotStart) {
    const Scratch elsewhere;
    const std::string program = "'" VELMORA_PROGRAM "'";
    const std::string copy = "'" + (elsewhere.path() / "velmora").string() + "'";
    const std::vector<std::tuple<std::string, int, std::string>> cases{
        {program + " --version", 0, "Velmora 1."},
        {program + " --fullscreen", 2, "--fullscreen"},
        {program + " --size", 2, "WxH"},
        {program + " --size 600", 2, "WxH"},
        {program + " --size 0x800", 2, "WxH"},
        {program + " --size 600x800x", 2, "WxH"},
        {program + " --size 99999999999x800", 2, "WxH"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY " + program, 1, "no display"},
        {"SDL_VIDEODRIVER=dummy " + program, 1, "OpenGL ES 2"},
        {"LIBGL_ALWAYS_INDIRECT=1 __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent " + program, 1, "OpenGL ES 2"},
        {"cp " + program + " " + copy + " && " + copy, 1, "assets folder"},
    };
    for (const auto& [command, status, words] : cases) {
        const auto [actualStatus, output] = run(command);
        EXPECT_EQ(actualStatus, status) << command;
        EXPECT_THAT(output, AllOf(HasSubstr(words), Not(testing::ContainsRegex("\n."))));
    }
    // The help names the program as it was started, and says what the file that ./play shows says.
    std::string usage = engine::readFile(assetsFolder.parent_path() / "Classes/usage.txt", 1 << 16).value_or("");
    EXPECT_THAT(usage, HasSubstr("--size WxH"));
    EXPECT_THAT(run(program + " --help"), testing::Pair(0, "Usage: " VELMORA_PROGRAM " [options]\n\n" + usage));
}

// The real program, once it has launched the game, with its log going into a pipe that no one reads, or else into a
// file, or with no standard descriptors at all.
enum class Standard { pipe, closed };
pid_t startWithClosedLog(const engine::Path& dataHome, const engine::Path& logFile = {},
                         Standard standard = Standard::pipe) {
    std::array<int, 2> pipe{};
    EXPECT_EQ(::pipe(pipe.data()), 0);
    close(pipe[0]);
    if (!logFile.empty()) {
        close(pipe[1]);
        pipe[1] = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    ProgramOptions options;
    options.environment = {"XDG_DATA_HOME=" + dataHome.string(), "SDL_AUDIODRIVER=dummy"};
    options.output = options.errors = pipe[1];
    // What a sanitizer says goes to a file, where the log can't take it.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* before = std::getenv(name);
        options.environment.push_back(std::string(name) + "=" + (before ? before : "") +
                                      ":log_path=" + (dataHome / "sanitizer").string());
    }
    const Lines command{VELMORA_PROGRAM, "--verbose", "--size", "64x64"};
    const pid_t game = standard == Standard::closed ? startProgram({"/bin/sh", "-c", "exec \"$@\" <&- >&- 2>&-", "sh",
                                                                    command[0], command[1], command[2], command[3]},
                                                                   options)
                                                    : startProgram(command, options);
    EXPECT_NE(game, 0);
    close(pipe[1]);

    // It writes its settings as it launches, after its first log line.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (siginfo_t ended{}; !std::filesystem::exists(dataHome / "velmora/settings.xml") && ended.si_pid == 0 &&
                            std::chrono::steady_clock::now() < deadline;
         waitid(P_PID, static_cast<id_t>(game), &ended, WEXITED | WNOHANG | WNOWAIT))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return game;
}

// What the sanitizers said of the game started with this data folder, and its log, if it has one there.
std::string saidBy(const engine::Path& dataHome) {
    std::string said;
    for (const auto& entry : std::filesystem::directory_iterator(dataHome))
        if (entry.path().filename().string().starts_with("sanitizer.") || entry.path().filename() == "log")
            said += engine::readFile(entry.path(), 1 << 20).value_or("");
    return said;
}

// The exit status, or 128 and the signal that ended it. A process that outlives the deadline is killed.
int statusOf(pid_t process, std::chrono::seconds deadline) {
    int status = 0;
    for (auto end = std::chrono::steady_clock::now() + deadline; waitpid(process, &status, WNOHANG) == 0;) {
        if (std::chrono::steady_clock::now() > end)
            kill(process, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ProgramTest, EndsCleanlyOnASignalAndOutlivesItsLog) {
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        const Scratch dataHome;
        const pid_t game = startWithClosedLog(dataHome.path());
        kill(game, signal);
        EXPECT_EQ(statusOf(game, std::chrono::seconds(10)), 0) << sigdescr_np(signal) << saidBy(dataHome.path());
    }
}

// Started with its standard descriptors closed, the game opens them on /dev/null before anything else, so that none of
// its files, as the store of its sounds, takes one of their numbers and gets what is written there.
TEST(ProgramTest, OpensItsClosedStandardDescriptorsOnDevNull) {
    const Scratch dataHome;
    const pid_t game = startWithClosedLog(dataHome.path(), {}, Standard::closed);
    std::vector<std::string> open;
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        std::error_code error;
        const auto link = "/proc/" + std::to_string(game) + "/fd/" + std::to_string(descriptor);
        open.push_back(std::filesystem::read_symlink(link, error).string());
    }
    EXPECT_THAT(open, testing::ElementsAre("/dev/null", "/dev/null", "/dev/null"));
    kill(game, SIGTERM);
    EXPECT_EQ(statusOf(game, std::chrono::seconds(10)), 0) << saidBy(dataHome.path());
}

// Where files may not grow, as where a size limit is set for them, a write fails as on a full disk, and the game goes
// on: here the sounds that it would keep on disk stay in memory.
TEST(ProgramTest, PlaysOnWhereItsFilesMayNotGrow) {
    const Scratch dataHome;
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const rlimit tight{rlim_t{16} * 1024, before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tight);
    const engine::Path log = dataHome.path() / "log";
    const pid_t game = startWithClosedLog(dataHome.path(), log);
    setrlimit(RLIMIT_FSIZE, &before);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (siginfo_t ended{};
         engine::readFile(log, 1 << 20).value_or("").find("Keeping the sounds in memory") == std::string::npos &&
         ended.si_pid == 0 && std::chrono::steady_clock::now() < deadline;
         waitid(P_PID, static_cast<id_t>(game), &ended, WEXITED | WNOHANG | WNOWAIT))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(game, SIGTERM);
    EXPECT_EQ(statusOf(game, std::chrono::seconds(10)), 0);
    EXPECT_THAT(engine::readFile(log, 1 << 20).value_or(""),
                HasSubstr("Keeping the sounds in memory: can't write to its file"));
}

// The game thread may be stuck outside the game, in a graphics driver, and can't end the game then. It may also be
// only slow, on a busy machine or under the sanitizers, and is left to end its frame.
TEST(QuitSignalsDeathTest, EndTheProcessAtOnceWhenTheFrameStandsStillOrRunsOnOrOnASecondSignal) {
    using namespace std::chrono_literals;
    const engine::QuitPatience patience{.still = 1, .busy = 2};
    // Works for `share` of each 10 ms, as a thread does that gets only that much of a busy machine.
    const auto workFor = [](std::chrono::milliseconds length, double share) {
        for (auto end = std::chrono::steady_clock::now() + length; std::chrono::steady_clock::now() < end;) {
            const auto start = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - start < share * 10ms) {
            }
            std::this_thread::sleep_for((1 - share) * 10ms);
        }
    };
    const auto frame = [&](int signals, const std::function<void()>& work) {
        const engine::QuitSignals quit("velmora", patience);
        for (int i = 0; i < signals; ++i)
            std::raise(SIGTERM);
        work();
        engine::QuitSignals::honoured();
        std::this_thread::sleep_for(1200ms); // standing still, after the frame
        std::exit(engine::QuitSignals::received() ? 0 : 3);
    };
    const auto never = [] {
        for (;;)
            pause();
    };
    const auto forever = [&] {
        for (;;)
            workFor(1s, 1);
    };
    // The whole process, as a suspend or a debugger stops it, until another process lets it go on; started with
    // almost none of the game thread's time, so that its frame has stood still.
    const auto stopped = [](int seconds) {
        const std::string wake = "sleep " + std::to_string(seconds) + "; kill -CONT " + std::to_string(getpid());
        const std::array<const char*, 4> command{"sh", "-c", wake.c_str(), nullptr};
        pid_t waker = 0;
        if (posix_spawnp(&waker, "sh", nullptr, nullptr, const_cast<char* const*>(command.data()), environ) != 0)
            std::exit(4);
        raise(SIGSTOP);
        waitpid(waker, nullptr, 0);
    };
    struct Case {
        const char* frame;
        int signals;
        std::function<void()> work;
        int status;
        const char* line;
        std::chrono::milliseconds soonest;
    };
    const std::vector<Case> cases{
        {"stands still", 1, never, 1, "^velmora: .* stood still for 1 s after the signal to quit\n$", 1s},
        {"runs on", 1, forever, 1, "^velmora: .* ran on for 2 s of its time after the signal to quit\n$", 2s},
        {"is slow, on a machine that gives it a fifth of a core", 1, [&] { workFor(2s, 0.2); }, 0, "^$", 2s},
        {"works for 1.5 s", 1, [&] { workFor(1500ms, 1); }, 0, "^$", 1500ms},
        {"is stopped for 2 s", 1, [&] { stopped(2); }, 0, "^$", 2s},
        {"ends in time", 1, [] {}, 0, "^$", 0ms},
        {"sees a second signal", 2, never, 1, "^velmora: .* on a second signal to quit\n$", 0ms},
    };
    for (const Case& test : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EXIT(frame(test.signals, test.work), testing::ExitedWithCode(test.status), test.line) << test.frame;
        EXPECT_GE(std::chrono::steady_clock::now() - start, test.soonest) << test.frame;
    }
}

TEST(ProgramTest, EndsCleanlyWhenAnotherClientDestroysItsWindow) {
    const Scratch dataHome;
    const pid_t game = startWithClosedLog(dataHome.path(), dataHome.path() / "log");
    EXPECT_TRUE(destroyWindowOf(game));
    EXPECT_EQ(statusOf(game, std::chrono::seconds(10)), 0) << saidBy(dataHome.path());
}

TEST(OptionsTest, TakeTheSizeInEitherFormAndShowAnUnknownOneShortAndEscaped) {
    const auto repeated = [](std::string_view text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    const std::vector<std::pair<Lines, std::string>> cases{
        {{"--size=600x800"}, "600 by 800"},
        {{"--size", "600x800", "--size=64x8192"}, "64 by 8192"},
        {{"--size="}, "velmora: --size takes WxH, such as 600x800, with sides from 64 to 8192"},
        {{"--size=600"}, "velmora: --size takes WxH, such as 600x800, with sides from 64 to 8192"},
        {{"--size=600x800", "--sizes=600x800"}, "velmora: unknown option '--sizes=600x800' (see --help)"},
        {{"--\x1b]0;title\a"}, R"(velmora: unknown option '--\x1b]0;title\x07' (see --help))"},
        {{"--gr\u00f6\u00dfe\U0001f697\n"}, "velmora: unknown option '--gr\u00f6\u00dfe\U0001f697\\x0a' (see --help)"},
        {{"--\u009b2J"}, R"(velmora: unknown option '--\xc2\x9b2J' (see --help))"},
        {{"--\xff\xe3\x81"}, R"(velmora: unknown option '--\xff\xe3\x81' (see --help))"},
        {{repeated("a", 200'000)}, "velmora: unknown option '" + repeated("a", 40) + "'... (see --help)"},
        {{repeated("\u0436", 100'000)}, "velmora: unknown option '" + repeated("\u0436", 40) + "'... (see --help)"},
    };
    for (const auto& [arguments, said] : cases) {
        const auto parsed = engine::parseOptions(velmoraProduct, arguments);
        const auto* exit = std::get_if<engine::Exit>(&parsed);
        const std::optional<engine::Size> size = exit ? std::nullopt : std::get<engine::Options>(parsed).windowSize;
        EXPECT_EQ(exit ? exit->message : testing::PrintToString(*size), said) << arguments.front();
    }
}

TEST(WindowTest, IsMadeSmallerInItsOwnShapeWhereTheDisplayHasNoRoomForIt) {
    using engine::Size;
    const std::vector<std::array<Size, 3>> cases{
        {Size{600, 800}, Size{768, 1024}, Size{600, 800}},    {Size{768, 1024}, Size{768, 1024}, Size{768, 1024}},
        {Size{768, 1024}, Size{766, 999}, Size{749, 999}},    // under a title bar
        {Size{768, 1024}, Size{1920, 1040}, Size{768, 1024}}, // not made larger
        {Size{8192, 8192}, Size{766, 999}, Size{766, 766}},   {Size{768, 1024}, Size{1278, 695}, Size{521, 695}},
        {Size{768, 1024}, Size{}, Size{768, 1024}}, // the display's room is not known
    };
    for (const auto& [wanted, room, fitted] : cases)
        EXPECT_EQ(engine::fittedInto(wanted, room), fitted)
            << testing::PrintToString(wanted) << " in " << testing::PrintToString(room);

    const engine::Window window(velmoraProduct, Size{8192, 8192});
    SDL_Rect usable{};
    SDL_GetDisplayUsableBounds(0, &usable);
    EXPECT_EQ(window.size().width, window.size().height);
    EXPECT_LE(window.size().height, static_cast<float>(usable.h) - 40) << "room for a title bar";
    EXPECT_LE(window.size().width, static_cast<float>(usable.w) - 4) << "and for the sides of a frame";
}

TEST(DesktopTest, TheLanguageIsTheLocalesWhetherOrNotThatIsInstalled) {
    const std::vector<std::array<const char*, 3>> cases{
        {"", "ru_RU.UTF-8", "ru"}, {"es_MX", "ja_JP.UTF-8", "es"}, {"", "C.UTF-8", "en"}, {"", "", "en"}};
    unsetenv("LC_MESSAGES");
    for (const auto& [all, lang, code] : cases) {
        setenv("LC_ALL", all, 1);
        setenv("LANG", lang, 1);
        EXPECT_EQ(engine::desktop::language(), code);
    }
}

TEST(DesktopTest, WithoutHomeOrXdgDataHomeTheDataGoesUnderTheHomeOfThePasswordDatabase) {
    std::vector<std::pair<const char*, std::optional<std::string>>> before;
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
        const char* value = std::getenv(name);
        before.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    EXPECT_EQ(engine::desktop::dataDirectory("velmora"),
              engine::Path(getpwuid(getuid())->pw_dir) / ".local/share/velmora");
    for (const auto& [name, value] : before)
        if (value)
            setenv(name, value->c_str(), 1);
}

// The game in its real window, fed with SDL's events and a virtual clock.
class DeviceTest : public testing::Test {
protected:
    DeviceTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = std::get<0>(engine::Device::open(velmoraProduct, Lines{"--size", "96x256"}, host));
        surfaceCreated(device->window().pixelSize());
        // The test's own events only: other tests open windows on the same display.
        SDL_SetEventFilter(
            [](void* own, SDL_Event* e) {
                return int{*static_cast<std::atomic<bool>*>(own) || e->type == SDL_QUIT || e->type == SDL_USEREVENT};
            },
            &sending);
        device->runFrame(0);
    }

    bool send(SDL_Event event) {
        sending = true;
        SDL_PushEvent(&event);
        sending = false;
        return device->runFrame(0.1);
    }

    void click(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.button = {SDL_MOUSEBUTTONDOWN, 0, 0, 0, button, SDL_PRESSED, 1, 0, x / 8, (1024 - y) / 4};
        send(event);
        event.button.type = SDL_MOUSEBUTTONUP;
        event.button.state = SDL_RELEASED;
        send(event);
        for (int frame = 0; frame < 11; ++frame)
            device->runFrame(0.1);
    }

    bool sendWindowEvent(SDL_WindowEventID what) {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(what);
        return send(event);
    }

    template <class Layer>
    static bool isOn() {
        return dynamic_cast<Layer*>(engine::director().runningScene()->children().front().get());
    }

    LogRecorder log;
    Scratch scratch;
    DesktopHost host{scratch.path()};
    std::atomic<bool> sending = false; // read by whichever thread has SDL queue an event, the loader's among them
    std::unique_ptr<engine::Device> device;
};

TEST_F(DeviceTest, TheLeftButtonAndFingersTouchAndEscapeIsTheBackKey) {
    click(398, 236, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(isOn<HelloWorld>());
    SDL_Event finger{};
    finger.tfinger.type = SDL_FINGERUP;
    finger.tfinger.x = 398.f / 768;
    finger.tfinger.y = 1 - 236.f / 1024;
    send(finger);
    EXPECT_TRUE(isOn<HelloWorld>());

    const std::string home = std::getenv("HOME");
    setenv("HOME", scratch.path().parent_path().c_str(), 1);
    click(100, 300);
    setenv("HOME", home.c_str(), 1);
    const std::string shown = "~" / scratch.path().filename() / "Image_Save.png";
    EXPECT_THAT(log.takeDebug(), testing::Contains(testing::EndsWith(": " + shown)));
    click(520, 150);
    EXPECT_TRUE(isOn<help>());
    SDL_Event escape{};
    escape.key.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    send(escape);
    EXPECT_TRUE(isOn<HelloWorld>());
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
}

// Where there is no Java part, the analytics call is answered in words that say so, not taken for a method missed.
TEST_F(DeviceTest, TheAnalyticsHaveNoServiceHereAndNothingIsMissed) {
    EXPECT_THAT(log.takeDebug(),
                AllOf(testing::Contains(testing::MatchesRegex("The desktop has no analytics service, so the tracking "
                                                              "identifier [A-Z]{2}-[0-9]{8}-[0-9] goes nowhere")),
                      testing::Each(Not(HasSubstr("Failed")))));
}

TEST_F(DeviceTest, DrawsWhenExposedNeverWhileMinimisedAndEndsOnASignal) {
    EXPECT_FALSE(device->runFrame(0.1));
    EXPECT_TRUE(sendWindowEvent(SDL_WINDOWEVENT_EXPOSED));
    click(398, 236);
    EXPECT_FALSE(sendWindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(sendWindowEvent(SDL_WINDOWEVENT_EXPOSED));
    EXPECT_TRUE(sendWindowEvent(SDL_WINDOWEVENT_RESTORED));

    std::raise(SIGTERM);
    device->runFrame(0.1);
    EXPECT_TRUE(engine::director().ended());
}

// Once the splash has drawn, and has its pictures and those of the title, and the graphics driver has built ahead
// what later frames draw with, nothing in it is due until a tap.
void settleOnTheSplash(engine::Device& device) {
    for (int frame = 0; frame < 1000 && (device.bringing() || frame < 10); ++frame) {
        device.runFrame(0.1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(device.bringing());
}

// Has `interrupt` done on another thread 0.3 s from now, while the game thread waits for input on the still splash.
// Tells whether one frame then ended its wait in time.
bool interruptsTheWait(engine::Device& device, const std::function<void()>& interrupt) {
    std::promise<void> ended;
    std::thread interrupter([&interrupt, done = ended.get_future()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        interrupt();
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            SDL_Event quit{};
            quit.type = SDL_QUIT; // so that a wait that can't be ended fails this test, not the run
            SDL_PushEvent(&quit);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    device.runFrame();
    ended.set_value();
    interrupter.join();
    return std::chrono::steady_clock::now() - start < std::chrono::seconds(2);
}

TEST_F(DeviceTest, AStillScreenWaitsForInputButASignalEndsItsWaitSoon) {
    settleOnTheSplash(*device);
    EXPECT_TRUE(interruptsTheWait(*device, [] { std::raise(SIGTERM); }));
    EXPECT_TRUE(engine::director().ended()) << "it waited for no input, and did not see the signal in one frame";
}

// A Java call-back, say, which comes on a thread of its own.
TEST_F(DeviceTest, ACallPostedFromOutsideTheLoopEndsTheWaitOfAStillScreen) {
    settleOnTheSplash(*device);
    bool ran = false;
    EXPECT_TRUE(interruptsTheWait(*device, [&ran] { engine::postToGameThread("test", [&ran] { ran = true; }); }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(engine::director().ended());
}

} // namespace
