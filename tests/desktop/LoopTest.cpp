#include "Classes/AppDelegate.h"
#include "desktop/DesktopHost.h"
#include "engine/actions/Actions.h"
#include "engine/host/Device.h"
#include "tests/support/EngineTest.h"

#include <csignal>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = engine::LoopTime::Clock;
using Seconds = std::chrono::duration<double>;

// Where the loop can be held up: in a sleep between frames, in a wait in which nothing was due, or in a frame.
enum class Stall { inSleep, inWait, inFrame };

// A clock that moves only as the loop sleeps or waits on it, or as it is told to jump, as when the process is stopped.
// An event or a quit signal can be set to come at a time of it: the event ends the wait it comes in, and the signal,
// as a real one does, the wait's piece.
class TestTime final : public engine::LoopTime {
public:
    Clock::time_point now() override { return now_; }
    void sleepUntil(Clock::time_point then) override {
        now_ = std::max(now_, then);
        jumpIf(Stall::inSleep);
    }
    bool awaitEvent(std::chrono::milliseconds longest) override {
        ++waits;
        const Clock::time_point end = now_ + longest;
        if (jumpIf(Stall::inWait) && now_ >= end)
            return false;
        if (event_ && *event_ <= end) {
            now_ = std::max(now_, *std::exchange(event_, std::nullopt));
            SDL_PushEvent(&eventToCome_);
            return true;
        }
        if (signal_ && *signal_ <= end) {
            signal_.reset();
            std::raise(SIGTERM);
        }
        now_ = end;
        return false;
    }

    void eventAt(Seconds fromNow, SDL_Event event = {.type = SDL_USEREVENT}) {
        event_ = now_ + std::chrono::ceil<Clock::duration>(fromNow);
        eventToCome_ = event;
    }
    void signalAt(Seconds fromNow) { signal_ = now_ + std::chrono::ceil<Clock::duration>(fromNow); }
    // In the next sleep or wait of this kind; a jump in a frame is the test's own, with jumpIf().
    void jumpIn(Stall place, Seconds by) { jump_ = {place, std::chrono::ceil<Clock::duration>(by)}; }
    bool jumpIf(Stall place) {
        if (!jump_ || jump_->first != place)
            return false;
        now_ += std::exchange(jump_, std::nullopt)->second;
        return true;
    }

    int waits = 0;

private:
    Clock::time_point now_ = Clock::now();
    std::optional<Clock::time_point> event_, signal_;
    SDL_Event eventToCome_{};
    std::optional<std::pair<Stall, Clock::duration>> jump_;
};

// Notes when its timers fall due on the loop's clock, and counts the time that the engine has been given.
struct Clocked : engine::Node {
    explicit Clocked(TestTime& time) : time(time), start(time.now()) {
        timeline().schedule(&Clocked::count, engine::Timing::everyFrame()); // which asks for no frame of its own
    }
    void note(float /*elapsed*/) { due.push_back(sinceStart()); }
    void noteOther(float /*elapsed*/) { otherDue.push_back(sinceStart()); }
    void count(float elapsed) {
        given += elapsed;
        time.jumpIf(Stall::inFrame);
    }
    double sinceStart() const { return Seconds(time.now() - start).count(); }

    TestTime& time;
    Clock::time_point start;
    std::vector<double> due, otherDue;
    double given = 0;
};

TEST(LoopStartTest, TheFirstFrameIsDueAtOnceAndHasTheFirstScreensPicturesDecoded) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogRecorder log;
    Scratch scratch;
    DesktopHost host{scratch.path()};
    TestTime time;
    const auto device = std::get<0>(engine::Device::open(velmoraProduct, Lines{"--size", "96x256"}, host, time));
    ASSERT_FALSE(velmoraProduct.firstPictures.empty());
    for (const char* name : velmoraProduct.firstPictures)
        EXPECT_TRUE(engine::textures().names().contains(name)) << name;
    surfaceCreated(device->window().pixelSize());
    const Clock::time_point opened = time.now();
    EXPECT_TRUE(device->runFrame());
    EXPECT_EQ(time.now(), opened) << "the first frame waited";
    EXPECT_EQ(engine::decodesAwaited(engine::textures()), 0u) << "the first screen decoded a picture of its own";
}

// The game's real loop in its real window, on a clock that the test moves.
class LoopTest : public testing::Test {
protected:
    static constexpr double frame = 1.0 / 60;

    LoopTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = std::get<0>(engine::Device::open(velmoraProduct, Lines{"--size", "96x256"}, host, time));
        surfaceCreated(device->window().pixelSize());
        // The test's own events only: other tests open windows on the same display.
        SDL_SetEventFilter(
            [](void*, SDL_Event* e) {
                return int{e->type == SDL_QUIT || e->type == SDL_USEREVENT ||
                           (e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                                           e->window.event == SDL_WINDOWEVENT_RESTORED))};
            },
            nullptr);
        // Once the splash has all that it brings, a still scene of the test's own.
        for (int frame = 0; frame < 2000 && (device->bringing() || frame < 10); ++frame) {
            device->runFrame();
            std::this_thread::sleep_for(5ms);
        }
        engine::director().replace(engine::make<engine::Scene>());
        for (int frame = 0; frame < 10; ++frame)
            device->runFrame();
        clocked = engine::make<Clocked>(time);
        engine::director().runningScene()->add(clocked.get());
    }

    ~LoopTest() override { SDL_SetEventFilter(nullptr, nullptr); }

    // Runs the loop until `done`, or until the clock has passed `longest` seconds.
    int runUntil(const std::function<bool()>& done, double longest) {
        int frames = 0;
        while (!done() && clocked->sinceStart() < longest && device->runFrame())
            ++frames;
        return frames;
    }

    LogRecorder log;
    Scratch scratch;
    DesktopHost host{scratch.path()};
    TestTime time;
    std::unique_ptr<engine::Device> device;
    engine::Ref<Clocked> clocked;
};

TEST_F(LoopTest, AStillSceneWaitsAndEachTimerFallsDueAtItsTime) {
    clocked->timeline().schedule(&Clocked::note, engine::Timing::once(2.1));
    clocked->timeline().schedule(&Clocked::noteOther, engine::Timing::once(5));
    const int frames = runUntil([&] { return !clocked->otherDue.empty(); }, 60);
    ASSERT_EQ(clocked->due.size(), 1u);
    ASSERT_EQ(clocked->otherDue.size(), 1u);
    EXPECT_GE(clocked->due[0], 2.1);
    EXPECT_LE(clocked->due[0], 2.1 + 2 * frame);
    EXPECT_GE(clocked->otherDue[0], 5);
    EXPECT_LE(clocked->otherDue[0], 5 + 2 * frame);
    EXPECT_LT(frames, 20) << "it made frames while nothing was due";
    EXPECT_GT(time.waits, 0);
    EXPECT_NEAR(clocked->given, clocked->sinceStart(), 1e-3) << "the engine's time and the loop's";
}

TEST_F(LoopTest, AnEventThatEndsAWaitLeavesEachTimerTheTimeStillLeft) {
    clocked->timeline().schedule(&Clocked::note, engine::Timing::once(2.1));
    clocked->timeline().schedule(&Clocked::noteOther, engine::Timing::once(3));
    time.eventAt(0.5s);
    device->runFrame();
    EXPECT_NEAR(clocked->sinceStart(), 0.5, frame) << "the event ended the wait";
    EXPECT_TRUE(clocked->due.empty());
    EXPECT_NEAR(engine::director().quietFor(), 2.1 - clocked->sinceStart(), 1e-3);
    runUntil([&] { return !clocked->otherDue.empty(); }, 60);
    ASSERT_EQ(clocked->due.size(), 1u);
    ASSERT_EQ(clocked->otherDue.size(), 1u);
    EXPECT_NEAR(clocked->due[0], 2.1, frame);
    EXPECT_NEAR(clocked->otherDue[0], 3, frame);
    EXPECT_NEAR(clocked->given, clocked->sinceStart(), 1e-3);
}

TEST_F(LoopTest, EventsThatEndTheWaitsOfAStillScenePutOffNoLaterFrame) {
    // As a pointer's moves do, with nothing drawn for any of them.
    for (int event = 0; event < 10; ++event) {
        time.eventAt(1ms);
        device->runFrame();
    }
    EXPECT_NEAR(clocked->sinceStart(), 0.01, 1e-3);
    // Then a tap sets something moving, and its frames come a period apart from then on.
    clocked->timeline().run(engine::actions::moveBy(1, {10, 0}));
    const double start = clocked->sinceStart();
    for (int frames = 1; frames <= 3; ++frames) {
        device->runFrame();
        EXPECT_LE(clocked->sinceStart() - start, frames * frame + 1e-3) << "frame " << frames;
    }
}

TEST_F(LoopTest, ALongWaitAndOneThatAQuitSignalEndsPassTheTimeThatTheyTook) {
    // Longer than any one wait.
    clocked->timeline().schedule(&Clocked::note, engine::Timing::once(2.5 * 3600));
    runUntil([&] { return !clocked->due.empty(); }, 3 * 3600);
    ASSERT_EQ(clocked->due.size(), 1u);
    EXPECT_NEAR(clocked->due[0], 2.5 * 3600, 2 * frame);
    EXPECT_NEAR(clocked->given, clocked->sinceStart(), 0.01);

    // A signal ends the next wait within a quarter of a second, and the game with it.
    clocked->timeline().schedule(&Clocked::noteOther, engine::Timing::once(10));
    const double before = clocked->sinceStart();
    time.signalAt(1s);
    runUntil([] { return false; }, before + 20);
    EXPECT_TRUE(engine::director().ended());
    EXPECT_TRUE(clocked->otherDue.empty());
    EXPECT_GE(clocked->sinceStart() - before, 1);
    EXPECT_LE(clocked->sinceStart() - before, 1.25 + 2 * frame);
    EXPECT_NEAR(clocked->given, clocked->sinceStart(), 0.01);
}

// Whichever wait the loop is held up in, the game is given no more of it than one longest step beyond what was due:
// two timers 0.4 s apart fall due in their order and in frames of their own, as far apart as they should be.
TEST_F(LoopTest, AStallInASleepAWaitOrAFrameSkipsAllButOneLongestStep) {
    constexpr double stall = 3;
    constexpr double step = engine::Engine::longestStep;
    struct Case {
        Stall place;
        double firstDue; // on the loop's clock
    };
    for (const auto [place, firstDue] : {
             // while something moves, so that the loop sleeps between frames: the stall counts one step
             Case{Stall::inSleep, 1 + stall - step},
             // from the start of the wait for the first timer, which then falls due as it ends
             Case{Stall::inWait, stall},
             // in a frame that an event makes 0.2 s into that wait
             Case{Stall::inFrame, 0.2 + stall},
         }) {
        SCOPED_TRACE(static_cast<int>(place));
        clocked->due.clear();
        clocked->otherDue.clear();
        const double start = clocked->sinceStart();
        clocked->timeline().schedule(&Clocked::note, engine::Timing::once(1));
        clocked->timeline().schedule(&Clocked::noteOther, engine::Timing::once(1.4));
        if (place == Stall::inSleep)
            clocked->timeline().run(engine::actions::moveBy(0.5, {10, 0}));
        if (place == Stall::inFrame)
            time.eventAt(0.2s);
        time.jumpIn(place, Seconds(stall));
        runUntil([&] { return !clocked->otherDue.empty(); }, start + 60);
        ASSERT_EQ(clocked->due.size(), 1u);
        ASSERT_EQ(clocked->otherDue.size(), 1u);
        EXPECT_NEAR(clocked->due[0] - start, firstDue, 2 * frame);
        EXPECT_GE(clocked->otherDue[0] - clocked->due[0], 0.4 - step - frame) << "the two came too close";
        EXPECT_LE(clocked->otherDue[0] - clocked->due[0], 0.4 + 2 * frame);
    }
}

// Minimised, the game stands still: however long the window stays so, its timers keep their time, also while the
// graphics driver has code to build ahead. Once restored, the window's picture comes in the next frame, and the frame
// after it a frame's time later.
TEST(LoopMinimisedTest, AMinimisedWindowsTimersStandAndItsRestoringShowsAtOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogRecorder log;
    Scratch scratch;
    DesktopHost host{scratch.path()};
    TestTime time;
    const auto device = std::get<0>(engine::Device::open(velmoraProduct, Lines{"--size", "96x256"}, host, time));
    surfaceCreated(device->window().pixelSize());
    SDL_SetEventFilter([](void*, SDL_Event* e) { return int{e->type == SDL_WINDOWEVENT}; }, nullptr);
    device->runFrame(); // the first picture, after which the driver builds ahead
    const engine::Ref<Clocked> clocked = engine::make<Clocked>(time);
    engine::director().runningScene()->add(clocked.get());
    clocked->timeline().schedule(&Clocked::note, engine::Timing::once(5));
    SDL_Event window{.type = SDL_WINDOWEVENT};
    window.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&window);
    device->runFrame();
    ASSERT_FALSE(engine::director().animating());
    EXPECT_TRUE(device->bringing()) << "nothing was left to build ahead";
    const double quiet = clocked->timeline().quietFor();
    for (int frame = 0; frame < 600; ++frame)
        device->runFrame();
    EXPECT_GT(clocked->sinceStart(), 30);
    EXPECT_TRUE(clocked->due.empty());
    EXPECT_EQ(clocked->timeline().quietFor(), quiet) << "a minimised window's timer moved";

    window.window.event = SDL_WINDOWEVENT_RESTORED;
    time.eventAt(10ms, window);
    const double restoring = clocked->sinceStart();
    device->runFrame();
    EXPECT_TRUE(engine::director().animating());
    EXPECT_NEAR(clocked->sinceStart() - restoring, 0.01, 1e-3) << "the restored window waited";
    const double restored = clocked->sinceStart();
    device->runFrame();
    EXPECT_NEAR(clocked->sinceStart() - restored, 1.0 / 60, 1e-3) << "the next frame waited out the cut wait";
    SDL_SetEventFilter(nullptr, nullptr);
}

} // namespace
