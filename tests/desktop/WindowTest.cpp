#include "Classes/AppDelegate.h"
#include "Classes/screens/sceneOfLevel.h"
#include "desktop/DesktopHost.h"
#include "engine/host/Device.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ForeignWindow.h"
#include "tests/support/OwnDisplay.h"
#include "tests/support/Recorders.h"

#include <GLES2/gl2.h>

#include <random>
#include <thread>

namespace {

using engine::Size;

// The game in its real window on a display of its own, with or without a window manager, resized from outside while
// level 1 stands still: after each change the window shows what drawing the frame whole gives, pixel for pixel. The
// second parameter has the window drawn by EGL rather than GLX.
class ResizeTest : public testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    ResizeTest() : display(std::get<0>(GetParam())) {
        if (!display.failure().empty())
            throw std::runtime_error(display.failure());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // So that the driver builds ahead for many frames, at some milliseconds for each way of drawing.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        setenv("SDL_VIDEO_X11_FORCE_EGL", std::get<1>(GetParam()) ? "1" : "0", 1);
        device = std::get<0>(engine::Device::open(velmoraProduct, Lines{"--size", "384x512"}, host));
        surfaceCreated(device->window().pixelSize());
        window = currentXWindow();
        if (!keepPictureOfWindow() || window == 0)
            throw std::runtime_error("the window's picture can't be read back");
        engine::director().replace(sceneOfLevel(1));
        settle();
    }
    ~ResizeTest() override {
        unsetenv("SDL_VIDEO_X11_FORCE_EGL");
        unsetenv("MESA_SHADER_CACHE_DISABLE");
    }

    // Runs frames, a little apart so that the display's events come, until the window has had the same size for a
    // while and the game has nothing more to draw. Gives that size.
    Size settle() {
        Size size = device->window().pixelSize();
        int still = 0;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             still < 10 && std::chrono::steady_clock::now() < end;) {
            const bool drew = device->runFrame(0.1);
            const Size now = device->window().pixelSize();
            still = drew || now != size ? 0 : still + 1;
            size = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return size;
    }

    // How many of the window's pixels differ from those of the frame drawn whole.
    int wrongPixels() {
        const Size size = device->window().pixelSize();
        const engine::Image shown = pictureOnWindow(size);
        engine::Engine& engine = engine::Engine::current();
        engine.setSurfaceSize(size);
        EXPECT_TRUE(engine.draw());
        engine::Image whole(static_cast<int>(size.width), static_cast<int>(size.height));
        glReadPixels(0, 0, whole.width, whole.height, GL_RGBA, GL_UNSIGNED_BYTE, whole.pixels.data());
        if (shown.pixels.size() != whole.pixels.size())
            return static_cast<int>(whole.pixels.size());
        int wrong = 0;
        for (std::size_t i = 0; i < shown.pixels.size(); ++i)
            wrong += shown.pixels[i].red != whole.pixels[i].red || shown.pixels[i].green != whole.pixels[i].green ||
                     shown.pixels[i].blue != whole.pixels[i].blue;
        return wrong;
    }

    LogRecorder log;
    OwnDisplay display;
    Scratch scratch;
    DesktopHost host{scratch.path()};
    std::unique_ptr<engine::Device> device;
    unsigned long window = 0;
};

// By EGL, whose buffer keeps its picture through a swap.
using EglResizeTest = ResizeTest;

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWindowManager, ResizeTest,
                         testing::Combine(testing::Bool(), testing::Values(false)),
                         [](const testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::get<0>(info.param) ? "Managed" : "Bare";
                         });
INSTANTIATE_TEST_SUITE_P(WithoutAWindowManager, EglResizeTest, testing::Values(std::tuple(false, true)));

TEST_P(ResizeTest, TheWindowShowsTheWholeFrameAfterEachChangeOfSize) {
    ASSERT_EQ(device->window().partsShown(), engine::PartsShown::copied) << "the way that the sizes break";
    ASSERT_EQ(wrongPixels(), 0);
    // Smaller, larger, wider but lower, back to the start; the last as the Java part does it, which gives the new
    // size to the game itself before the next frame.
    const std::vector<std::pair<Size, bool>> steps{
        {{300, 400}, false}, {{500, 700}, false}, {{600, 300}, false}, {{384, 512}, true}};
    for (const auto& [size, fromJava] : steps) {
        resizeWindow(window, static_cast<int>(size.width), static_cast<int>(size.height));
        if (fromJava) {
            for (int wait = 0; wait < 1000 && device->window().pixelSize() != size; ++wait) {
                SDL_PumpEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            surfaceCreated(size);
        }
        EXPECT_EQ(settle(), size);
        EXPECT_EQ(wrongPixels(), 0) << testing::PrintToString(size);
    }
    // A flood of sizes while a car drives, with a frame after each, which shows the parts that the car changed where
    // the size allows. The display refuses nothing.
    engine::InputRouter& input = engine::Engine::current().input;
    for (const auto phase : {engine::TouchPhase::began, engine::TouchPhase::ended})
        input.touch(phase, {0, {384, 800}});
    std::mt19937 random(17);
    std::uniform_int_distribution<int> side(64, 900);
    for (int change = 0; change < 120; ++change) {
        resizeWindow(window, side(random), side(random));
        device->runFrame(1.0 / 60);
    }
    resizeWindow(window, 384, 512);
    EXPECT_EQ(settle(), (Size{384, 512}));
    EXPECT_EQ(wrongPixels(), 0) << "after the flood";
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
    if (!std::get<0>(GetParam()))
        return;
    for (const bool maximised : {true, false}) {
        maximiseWindow(window, maximised);
        const Size size = settle();
        EXPECT_EQ(size.width > 384, maximised) << testing::PrintToString(size);
        EXPECT_EQ(wrongPixels(), 0) << (maximised ? "maximised" : "restored");
    }
}

// The parts that a car changes are drawn as the window takes another size, before SDL has seen it: the buffer that
// they are drawn in may have taken the new size, and so hold nothing else. They are not shown, and the next frame is
// drawn whole.
TEST_P(EglResizeTest, PartsDrawnAsTheSizeChangesAreNotShown) {
    ASSERT_EQ(device->window().partsShown(), engine::PartsShown::preservedSwaps);
    engine::Engine& engine = engine::Engine::current();
    for (const auto phase : {engine::TouchPhase::began, engine::TouchPhase::ended})
        engine.input.touch(phase, {0, {384, 800}});
    device->runFrame(1.0 / 60);
    engine.advance(1.0 / 60);
    const engine::SurfaceHolds holds = device->window().prepare(engine.view.surface);
    ASSERT_TRUE(holds.lastFrame);
    resizeWindow(window, 300, 400);
    ASSERT_TRUE(engine.draw(holds));
    ASSERT_FALSE(engine.changed().empty()) << "drawn in parts";
    EXPECT_FALSE(device->window().present(engine.changed(), engine.differences()));
    EXPECT_EQ(settle(), (Size{300, 400}));
    EXPECT_EQ(wrongPixels(), 0);
}

// Between the still board's frames the driver builds ahead, drawing in the window's buffer, which so takes the size of
// the window before the change. The next picture, of the new size, is not drawn in that buffer.
TEST_P(EglResizeTest, AStillBoardIsShownWholeAfterAResizeWhileTheDriverBuildsAhead) {
    for (const Size size : {Size{300, 400}, Size{500, 700}}) {
        ASSERT_TRUE(device->bringing()) << "the driver has built all ahead";
        resizeWindow(window, static_cast<int>(size.width), static_cast<int>(size.height));
        EXPECT_EQ(settle(), size);
        EXPECT_EQ(wrongPixels(), 0) << testing::PrintToString(size);
    }
}

// Once for each window, and again only if a new context changes it: here GLX, whose software rasteriser copies parts,
// and EGL, which does not say what its buffers hold but keeps them through a swap.
TEST(PresentingTest, TheLogSaysWhichWayFramesReachTheWindowAndWhy) {
    LogRecorder log;
    const std::vector<std::pair<const char*, const char*>> cases{
        {"0", "Frames reach the window in the parts that changed, copied, as llvmpipe"},
        {"1", "Frames reach the window whole, by swaps, drawn only in the parts that changed, as EGL for llvmpipe"}};
    for (const auto& [egl, line] : cases) {
        setenv("SDL_VIDEO_X11_FORCE_EGL", egl, 1);
        engine::Window window(velmoraProduct, Size{64, 64});
        ASSERT_EQ(window.failure(), "");
        ASSERT_TRUE(window.renewContext());
        EXPECT_THAT(log.takeDebug(), testing::ElementsAre(testing::StartsWith(line)));
    }
    unsetenv("SDL_VIDEO_X11_FORCE_EGL");
}

TEST(PresentingTest, AreCopiedOnlyFromASoftwareRasteriserAndElsewhereSwappedWithDamageOrNotAtAll) {
    using enum engine::PartsShown;
    const std::string copy = "GLX_ARB_create_context GLX_MESA_copy_sub_buffer GLX_EXT_swap_control";
    const std::string damage = "EGL_KHR_image_base EGL_EXT_buffer_age EGL_KHR_swap_buffers_with_damage";
    const std::vector<std::tuple<const char*, std::string, engine::PartsShown>> cases{
        {"llvmpipe (LLVM 15.0.6, 256 bits)", copy, copied},
        {"softpipe", copy, copied},
        {"Mesa swrast", copy, copied},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", copy, never},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "GLX_MESA_copy_sub_buffer", never},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "GLX_ARB_create_context GLX_MESA_copy_sub_buffer_x", never},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "EGL_KHR_image_base EGL_MESA_drm_image", never},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", damage, damagedSwaps},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", damage, damagedSwaps},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", "EGL_EXT_buffer_age EGL_EXT_swap_buffers_with_damage", damagedSwaps},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", "EGL_EXT_buffer_age", never},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", "EGL_KHR_swap_buffers_with_damage", never},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", "EGL_EXT_buffer_agex EGL_KHR_swap_buffers_with_damage", never},
        {"", "", never},
    };
    for (const auto& [renderer, extensions, way] : cases)
        EXPECT_EQ(engine::partsShownBy(renderer, extensions), way) << renderer << " with " << extensions;
}

} // namespace
