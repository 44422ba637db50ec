#include "Classes/screens/HelloWorld.h"
#include "Classes/toolkit/QelNavigation.h"
#include "engine/render/ChangedArea.h"
#include "engine/render/FrameCache.h"
#include "tests/support/ForeignWindow.h"
#include "tests/support/GameTest.h"

#include <GLES2/gl2.h>

namespace {

// Draws each frame on the surface as the engine does, keeping what stands still, and once more whole without keeping
// anything; the two must not differ in a single pixel. Drawn by parts, a frame is drawn over the one before, and only
// where it changed.
class KeptPictureTest : public GlGameTest, public testing::WithParamInterface<bool> {
protected:
    // Lets time pass a frame at a time, and gives the number of frames drawn over a kept picture, or by parts.
    int compare(double seconds) {
        const bool byParts = GetParam();
        int kept = 0;
        for (double passed = 0; passed < seconds; passed += frameTime) {
            pass(frameTime);
            painter_.begin(engine::windowSize());
            engine().director.draw(painter_);
            if (painter_.frame() == shown_)
                continue;
            const engine::Kept& split = cache_.split(shown_, painter_.frame(), surface, byParts);
            const std::vector<engine::PixelRect> parts =
                byParts && split.used ? changedArea_.between(shown_, painter_.frame(), surface) : noParts;
            shown_ = painter_.frame();
            renderer->draw(shown_, surface, split, parts);
            const engine::Image drawn = onSurface();
            renderer->draw(shown_, surface, {});
            const engine::Image whole = onSurface();
            const bool same = drawn.pixels == whole.pixels;
            EXPECT_TRUE(same) << "at " << passed << " s, " << (split.used ? "kept" : "not kept") << ", " << parts.size()
                              << " parts";
            if (!same)
                return kept;
            kept += byParts ? !parts.empty() : split.used;
            // As between the frames of a still screen, which the next frame here then draws over.
            if (auto& gl = static_cast<engine::GlRenderer&>(*renderer); buildingAhead_ && gl.hasWaysToPrepare()) {
                gl.prepareAhead(0);
                EXPECT_TRUE(onSurface().pixels == whole.pixels) << "building ahead drew at " << passed << " s";
                ++builtAhead_;
            }
        }
        return kept;
    }

    // Has the graphics driver build ahead, a way of drawing after each frame.
    void buildAhead() {
        static_cast<engine::GlRenderer&>(*renderer).completePrograms();
        buildingAhead_ = true;
    }

    static engine::Image onSurface() {
        engine::Image image(static_cast<int>(surface.width), static_cast<int>(surface.height));
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        return image;
    }

    static constexpr engine::Size surface{384, 512}; // the test window's, so at half the canvas's size

private:
    engine::Painter painter_;
    engine::Frame shown_;
    engine::FrameCache cache_;
    engine::ChangedArea changedArea_;
    const std::vector<engine::PixelRect> noParts{};
    bool buildingAhead_ = false;

protected:
    int builtAhead_ = 0;
};

// Shown a part at a time, or drawn so and swapped whole, the window ends up with the picture that drawing each frame
// whole would give it.
class PartsShownTest : public GlGameTest {
protected:
    void showsWhatDrawingEachFrameWholeWould() {
        ASSERT_TRUE(keepPictureOfWindow());
        engine().setSurfaceSize(window.pixelSize());
        open<HelloWorld>(HelloWorld::scene());
        int byParts = 0;
        for (int frame = 0; frame < 90; ++frame) {
            pass(frameTime);
            if (engine().draw(window.prepare(engine().view.surface))) {
                byParts += !engine().changed().empty();
                EXPECT_TRUE(window.present(engine().changed(), engine().differences()));
            }
        }
        EXPECT_GT(byParts, 60);
        const engine::Image shown = pictureOnWindow(window.pixelSize());
        engine().setSurfaceSize(window.pixelSize()); // the next is drawn whole
        ASSERT_TRUE(engine().draw(window.prepare(engine().view.surface)));
        ASSERT_TRUE(engine().changed().empty());
        engine::Image whole(shown.width, shown.height);
        glReadPixels(0, 0, whole.width, whole.height, GL_RGBA, GL_UNSIGNED_BYTE, whole.pixels.data());
        ASSERT_EQ(shown.pixels.size(), whole.pixels.size());
        int different = 0;
        for (std::size_t i = 0; i < shown.pixels.size(); ++i)
            different += shown.pixels[i].red != whole.pixels[i].red || shown.pixels[i].green != whole.pixels[i].green ||
                         shown.pixels[i].blue != whole.pixels[i].blue;
        EXPECT_EQ(different, 0);
    }
};

// By EGL, whose buffer keeps its picture through a swap.
class PartsShownByEglTest : public PartsShownTest {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 1); }
    static void TearDownTestSuite() { unsetenv("SDL_VIDEO_X11_FORCE_EGL"); }
};

INSTANTIATE_TEST_SUITE_P(WholeOrByParts, KeptPictureTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "ByParts" : "Whole"; });

TEST_P(KeptPictureTest, TheTitleIsDrawnAsWithoutAKeptPicture) {
    open<HelloWorld>(HelloWorld::scene());
    const int kept = compare(3);
    if (GetParam()) {
        EXPECT_GT(kept, 150); // nearly every frame, once the kept picture is there
    }
}

// Between frames, as on a still screen, each way is drawn with into the surface and a texture, and nothing changes.
TEST_P(KeptPictureTest, TheTitleIsDrawnAsWithoutAKeptPictureWhileTheDriverBuildsAhead) {
    open<HelloWorld>(HelloWorld::scene());
    buildAhead();
    compare(2);
    EXPECT_GT(builtAhead_, 30);
    EXPECT_FALSE(static_cast<engine::GlRenderer&>(*renderer).hasWaysToPrepare()) << "all were built";
}

TEST_P(KeptPictureTest, CarsDrivingUnderBridgesAndTheWinAreDrawnAsWithoutAKeptPicture) {
    const LevelData& data = openLevel(9)->levelData();
    int kept = 0;
    for (const board::Car car : Puzzle(data).solution(Puzzle::placementOf(data.startNode))) {
        tapCar(car);
        kept += compare(board::tapLockTime);
    }
    kept += compare(2);
    EXPECT_GT(kept, 100);
}

TEST_P(KeptPictureTest, TransitionsAreDrawnAsWithoutAKeptPicture) {
    openLevel(2);
    // Sliding moves all; the others draw the old screen's picture over the new screen, which stands still.
    for (const auto& [kind, keeps] :
         {std::pair(MoveInFromBottom, false), std::pair(CrossFade, true), std::pair(PageTurn, true),
          std::pair(FadeTilesUp, true), std::pair(SplitRows, true)}) {
        QelNavigation::presentView(sceneOfLevel(3), kind, 0.5f);
        const int kept = compare(0.6);
        if (!GetParam()) {
            EXPECT_EQ(kept > 0, keeps) << kind;
        }
    }
}

using BuildingAheadTest = GlGameTest;

// A share draws the title into a target of its own and reads it back. The target is gone after that, and its name
// with it; building ahead then binds the window's framebuffer, and no name that would make a framebuffer anew.
TEST_F(BuildingAheadTest, AfterAShareBindsTheWindowsFramebufferAndNoNameThatIsGone) {
    auto& gl = static_cast<engine::GlRenderer&>(*renderer);
    gl.completePrograms();
    open<HelloWorld>(HelloWorld::scene());
    for (const bool inRows : {false, true}) {
        const engine::Node& title = *engine::director().runningScene();
        if (inRows)
            ASSERT_TRUE(engine().saveSnapshot(title, scratch.path() / "shared.png"));
        else
            ASSERT_FALSE(engine().snapshot(title).empty());
        ASSERT_TRUE(gl.hasWaysToPrepare());
        gl.prepareAhead(0);
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0) << (inRows ? "saved" : "read back");
    }
}

TEST_F(PartsShownTest, TheWindowShowsWhatDrawingEachFrameWholeWould) {
    ASSERT_EQ(window.partsShown(), engine::PartsShown::copied);
    showsWhatDrawingEachFrameWholeWould();
}

TEST_F(PartsShownByEglTest, TheWindowShowsWhatDrawingEachFrameWholeWould) {
    ASSERT_EQ(window.partsShown(), engine::PartsShown::preservedSwaps);
    showsWhatDrawingEachFrameWholeWould();
}

} // namespace
