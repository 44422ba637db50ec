#include "Classes/AppDelegate.h"
#include "Classes/level/Board.h"
#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/LevelScene.h"
#include "Classes/screens/sceneOfLevel.h"
#include "Classes/shell/demoClass.h"
#include "Classes/toolkit/QelNavigation.h"
#include "desktop/DesktopHost.h"
#include "engine/host/Device.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ForeignWindow.h"
#include "tests/support/OwnDisplay.h"
#include "tests/support/Puzzle.h"
#include "tests/support/Recorders.h"
#include "tests/support/StandInBuffers.h"

#include <GLES2/gl2.h>

#include <filesystem>
#include <sstream>
#include <thread>

namespace {

using engine::PartsShown;
using engine::Size;

// A way that frames reach the window: the one that GLX or EGL gives here, whole swaps asked for, or damaged swaps of
// stand-in buffers of an age, which this display can't give.
struct Way {
    const char* name;
    bool egl;
    PartsShown expected;
    int standInAge = 0; // buffers of damaged swaps, if any
};

const std::vector<Way> ways{
    {"PartsCopied", false, PartsShown::copied},
    {"PreservedSwaps", true, PartsShown::preservedSwaps},
    {"WholeSwapsByGlx", false, PartsShown::never},
    {"WholeSwapsByEgl", true, PartsShown::never},
    {"DamagedSwapsOfAge1", false, PartsShown::damagedSwaps, 1},
    {"DamagedSwapsOfAge2", false, PartsShown::damagedSwaps, 2},
    {"DamagedSwapsOfAge3", false, PartsShown::damagedSwaps, 3},
    {"DamagedSwapsPastTheBound", false, PartsShown::damagedSwaps, static_cast<int>(engine::mostAge) + 1},
};

// The real game on a display of its own, with or without a window manager, frames reaching its window in one of the
// ways. At each moment of play, the window is made smaller, larger, maximised and restored, minimised and restored,
// and covered and shown, as the game goes on; once it is still, the window shows what drawing its frame whole gives,
// pixel for pixel.
class EveryWayTest : public testing::TestWithParam<std::tuple<Way, bool>> {
protected:
    EveryWayTest() : display(managed) {
        if (!display.failure().empty())
            throw std::runtime_error(display.failure());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEO_X11_FORCE_EGL", way.egl ? "1" : "0", 1);
        if (way.expected == PartsShown::never)
            setenv("VELMORA_FRAMES", "whole", 1);
        // So that the driver builds ahead for many frames on the splash, at some milliseconds for each way of drawing.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        device = std::get<0>(engine::Device::open(velmoraProduct, Lines{"--size", "384x512"}, host));
        surfaceCreated(device->window().pixelSize());
        window = currentXWindow();
        if (!keepPictureOfWindow() || window == 0)
            throw std::runtime_error("the window's picture can't be read back");
        if (way.standInAge > 0)
            standInFor();
    }

    ~EveryWayTest() override {
        for (const char* name : {"SDL_VIDEO_X11_FORCE_EGL", "VELMORA_FRAMES", "MESA_SHADER_CACHE_DISABLE"})
            unsetenv(name);
    }

    engine::Engine& engine() { return engine::Engine::current(); }

    // Buffers of damaged swaps of the way's age, in place of those of the context.
    void standInFor() {
        auto buffers = std::make_unique<StandInBuffers>(SDL_GL_GetCurrentWindow(), way.standInAge);
        standIn = buffers.get();
        device->window().presentBy(engine::presenterOfDamagedSwaps(SDL_GL_GetCurrentWindow(), std::move(buffers)));
    }

    // As a device does when its context is lost: the presenter is found anew, unless it is a stand-in.
    void renewContext() {
        ASSERT_TRUE(device->window().renewContext());
        engine().restoreSurface();
        if (way.standInAge > 0)
            standInFor();
        for (int i = 0; i < 3; ++i)
            frame(0.1); // the first draws, and then the driver builds ahead
    }

    // A frame of the game, which lets `seconds` pass; counts those drawn by parts.
    void frame(double seconds) {
        if (device->runFrame(seconds) && !engine().changed().empty())
            ++byParts;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Frames that let no time pass, a little apart so that the display's events come, until the window has had the
    // same size for a while and the game has nothing more to draw.
    void settle() {
        Size size = device->window().pixelSize();
        int still = 0;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             still < 10 && std::chrono::steady_clock::now() < end;) {
            const bool drew = device->runFrame(0);
            const Size now = device->window().pixelSize();
            still = drew || now != size ? 0 : still + 1;
            size = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Which of the window's pixels differ from those of the frame drawn whole: how many, and within what; empty if
    // none.
    std::string wrongPixels() {
        const Size size = device->window().pixelSize();
        const engine::Image shown = standIn ? standIn->shown() : pictureOnWindow(size);
        engine().setSurfaceSize(size);
        EXPECT_TRUE(engine().draw());
        engine::Image whole(static_cast<int>(size.width), static_cast<int>(size.height));
        glReadPixels(0, 0, whole.width, whole.height, GL_RGBA, GL_UNSIGNED_BYTE, whole.pixels.data());
        if (shown.pixels.size() != whole.pixels.size())
            return "all: the window shows " + std::to_string(shown.width) + " by " + std::to_string(shown.height);
        int wrong = 0;
        engine::PixelRect where{whole.width, whole.height, 0, 0};
        for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
            if (shown.pixels[i].red == whole.pixels[i].red && shown.pixels[i].green == whole.pixels[i].green &&
                shown.pixels[i].blue == whole.pixels[i].blue)
                continue;
            ++wrong;
            const int x = static_cast<int>(i) % whole.width;
            const int y = static_cast<int>(i) / whole.width;
            where = {std::min(where.left, x), std::min(where.bottom, y), std::max(where.right, x + 1),
                     std::max(where.top, y + 1)};
        }
        std::ostringstream said;
        if (wrong > 0)
            said << wrong << " within " << where;
        return said.str();
    }

    // Waits, with frames in which time goes on, for the window manager or the display to have done what was asked.
    void frameUntil(const std::function<bool()>& done, double step) {
        for (int wait = 0; wait < 200 && !done(); ++wait)
            frame(step);
    }

    // Each change of the window that can be had here, in the middle of frames that let `step` pass each.
    void changeTheWindow(const std::string& moment, const std::function<void()>& enter, double step) {
        struct Change {
            const char* name;
            std::function<void()> make;
        };
        const Size start{384, 512};
        std::vector<Change> changes{
            {"smaller", [&] { resizeWindow(window, 300, 400); }},
            {"larger", [&] { resizeWindow(window, 600, 800); }},
            {"of another shape", [&] { resizeWindow(window, 500, 700); }}, // x and y scaled unlike
            {"covered and shown",
             [&] {
                 const CoveringWindow cover(window);
                 for (int i = 0; i < 3; ++i)
                     frame(step);
             }},
            {"minimised and restored",
             [&] {
                 minimiseWindow(window, managed);
                 frameUntil([&] { return !isViewable(window); }, step);
                 restoreWindow(window);
                 frameUntil([&] { return isViewable(window); }, step);
             }},
        };
        if (managed)
            changes.push_back({"maximised and restored", [&] {
                                   maximiseWindow(window, true);
                                   frameUntil([&] { return device->window().pixelSize().width > start.width; }, step);
                                   maximiseWindow(window, false);
                                   frameUntil([&] { return device->window().pixelSize().width <= start.width; }, step);
                               }});
        for (const Change& change : changes) {
            enter();
            for (int i = 0; i < 2; ++i)
                frame(step);
            change.make();
            for (int i = 0; i < 4; ++i)
                frame(step);
            settle();
            EXPECT_EQ(wrongPixels(), "") << moment << ", " << change.name << ", at "
                                         << testing::PrintToString(device->window().pixelSize());
            resizeWindow(window, static_cast<int>(start.width), static_cast<int>(start.height));
            settle();
        }
    }

    void openLevel(int number) {
        engine::director().replace(sceneOfLevel(number));
        for (int i = 0; i < 12; ++i)
            frame(engine::Engine::longestStep);
    }

    // The first node of a kind in the running scene.
    template <class T>
    static T* find() {
        T* found = nullptr;
        engine::director().runningScene()->visit([&](engine::Node& node) {
            if (auto* match = dynamic_cast<T*>(&node); match && !found)
                found = match;
        });
        return found;
    }
    static LevelScene* level() { return find<LevelScene>(); }

    void tap(engine::Point at) {
        for (const auto phase : {engine::TouchPhase::began, engine::TouchPhase::ended})
            engine().input.touch(phase, {0, at});
    }

    void tapCar(board::Car car) {
        const engine::Node& picture = level()->picture(car);
        tap(picture.toCanvas()(picture.size().centre()));
    }

    const Way way = std::get<0>(GetParam());
    const bool managed = std::get<1>(GetParam());
    LogRecorder log;
    OwnDisplay display;
    Scratch scratch;
    DesktopHost host{scratch.path()};
    std::unique_ptr<engine::Device> device;
    StandInBuffers* standIn = nullptr;
    unsigned long window = 0;
    int byParts = 0;
};

INSTANTIATE_TEST_SUITE_P(, EveryWayTest, testing::Combine(testing::ValuesIn(ways), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Way, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Managed" : "Bare");
                         });

TEST_P(EveryWayTest, ShowsAtRestWhatAWholeFrameShowsAfterEachChangeAtEachMoment) {
    ASSERT_EQ(device->window().partsShown(), way.expected);
    constexpr double step = 1.0 / 60;
    settle();

    // The splash, while the driver builds ahead between its still frames; a new context has it build all again.
    changeTheWindow(
        "the splash",
        [&] {
            if (!device->bringing())
                renewContext();
            ASSERT_TRUE(device->bringing()) << "all is built ahead";
        },
        0.1);

    // The title's motion, and the frames just after a share.
    engine::director().replace(HelloWorld::scene());
    for (int i = 0; i < 30; ++i)
        frame(step);
    changeTheWindow(
        "the title", [] {}, step);
    changeTheWindow(
        "a share",
        [&] {
            for (int i = 0; i < 40; ++i) // so that the icon takes a touch again
                frame(step);
            std::filesystem::remove(scratch.path() / screenshotFile);
            tap({100, 300});
            frame(step);
            ASSERT_TRUE(std::filesystem::exists(scratch.path() / screenshotFile)) << "shared";
        },
        step);

    // A still board, a drive, and a transition.
    openLevel(1);
    changeTheWindow(
        "a still board", [] {}, 0);
    changeTheWindow(
        "a drive",
        [&] {
            openLevel(1);
            tap({384, 800});
        },
        step);
    changeTheWindow(
        "a transition",
        [&] {
            QelNavigation::presentView(sceneOfLevel(2), CrossFade, 2);
            for (int i = 0; i < 20; ++i)
                frame(step);
        },
        step);

    // The win's confetti.
    openLevel(1);
    const LevelData& data = level()->levelData();
    const std::vector<board::Car> taps = Puzzle(data).solution(Puzzle::placementOf(data.startNode));
    for (const board::Car& car : taps) {
        tapCar(car);
        const double wait = &car == &taps.back() ? 0.5 : board::tapLockTime + 0.1;
        for (double passed = 0; passed < wait; passed += engine::Engine::longestStep)
            frame(engine::Engine::longestStep);
    }
    changeTheWindow(
        "the win", [] {}, 1.0 / 240);

    if (way.expected != PartsShown::never && way.standInAge <= static_cast<int>(engine::mostAge)) {
        EXPECT_GT(byParts, 100) << "frames drawn by parts";
    } else {
        EXPECT_EQ(byParts, 0);
    }
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
}

} // namespace
