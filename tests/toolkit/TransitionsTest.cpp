/*
 * Runs every transition from a red scene to a blue one and compares what is on screen with a
 * coarse sketch, with pictures of the two scenes alone, and with the other transitions. A table
 * gives each kind its sketches early and late. Further tests check that the ends join without a
 * jump, that the old scene is freed, and that empty scenes stay empty.
 */
#include "Classes/toolkit/QelNavigation.h"
#include "tests/support/ChartTest.h"

namespace {

using namespace engine;

// The old scene is red, and the new one blue.
struct Kind {
    // A sketch has four groups of four cells, the top row first. A capital is a cell that looks as
    // it does in the scene by itself, a small letter one that has only the scene's hue, because it
    // is shifted or dimmed. A plus is a mixture and a dot neither scene. So the old scene is R
    // under MoveInFromTop, which covers it, and r under SlideInFromTop, which pushes it away.
    QelTransition kind;
    const char* early; // the sketch at 0.3 of the time
    const char* late;  // at 0.7
};

// The size must follow the list: with too few entries it would still compile and leave the last
// ones without sketches. Progress has to come before ProgressHorizontal, because the comparison
// for twins looks only at earlier kinds.
constexpr std::array<Kind, 34> kinds{{
    {CrossFade, "++++ ++++ ++++ ++++", "++++ ++++ ++++ ++++"},
    {FadeThroughColour, "rrrr rrrr rrrr rrrr", "bbbb bbbb bbbb bbbb"},
    {FadeTilesBottomLeft, "RRR+ RRRR RRRR RRRR", "BBBB BBBB ++BB R++B"},
    {FadeTilesDown, "++++ RRRR RRRR RRRR", "BBBB BBBB ++++ RRRR"},
    {FadeTilesTopRight, "RRRR RRRR RRRR +RRR", "B++R BB++ BBBB BBBB"},
    {FadeTilesUp, "RRRR RRRR RRRR ++++", "RRRR ++++ BBBB BBBB"},
    {FlipAngular, "...r .rrr .rrr rrrr", "bbbb bbb. bbb. b..."},
    {FlipHorizontal, ".rrr .rrr .rrr .rrr", "bbb. bbb. bbb. bbb."},
    {FlipVertical, "rrrr rrrr rrrr ....", ".... bbbb bbbb bbbb"},
    {JumpZoom, ".... .rr. .... ....", ".... .bb. .... ...."},
    {MoveInFromBottom, "RRRR RRRR bbbb bbbb", "bbbb bbbb bbbb bbbb"},
    {MoveInFromLeft, "bbRR bbRR bbRR bbRR", "bbbb bbbb bbbb bbbb"},
    {MoveInFromRight, "RRbb RRbb RRbb RRbb", "bbbb bbbb bbbb bbbb"},
    {MoveInFromTop, "bbbb bbbb RRRR RRRR", "bbbb bbbb bbbb bbbb"},
    {PageTurn, "RRRR RRRr RRRb RRbB", "+bBB +bBB bBBB bBBB"},
    {Progress, "BRRR BRRR BRRR BRRR", "BBBR BBBR BBBR BBBR"},
    {ProgressHorizontal, "BRRR BRRR BRRR BRRR", "BBBR BBBR BBBR BBBR"},
    {ProgressInOut, "RRRR RRRR RRRR RRRR", "RRRR RBBR RBBR RRRR"},
    {ProgressOutIn, "BBBB BRRB BRRB BBBB", "BBBB BBBB BBBB BBBB"},
    {ProgressRadialCounterClockwise, "BBRR BBRR RRRR RRRR", "BBRR BBRR BBBB BBBB"},
    {ProgressRadialClockwise, "RRBB RRBB RRRR RRRR", "RRBB RRBB BBBB BBBB"},
    {ProgressVertical, "BBBB RRRR RRRR RRRR", "BBBB BBBB BBBB RRRR"},
    {RotoZoom, ".... .rrr rrr. ....", ".... bbb. .bbb ...."},
    {ShrinkGrow, "rrr. rrr. rrr. rrr.", ".bbb .bbb .bbb .bbb"},
    {SlideInFromBottom, "rrrr rrrr bbbb bbbb", "bbbb bbbb bbbb bbbb"},
    {SlideInFromLeft, "bbrr bbrr bbrr bbrr", "bbbb bbbb bbbb bbbb"},
    {SlideInFromRight, "rrbb rrbb rrbb rrbb", "bbbb bbbb bbbb bbbb"},
    {SlideInFromTop, "bbbb bbbb rrrr rrrr", "bbbb bbbb bbbb bbbb"},
    {SplitColumns, "rBBr rrrr rrrr BrrB", "rBBr BBBB BBBB BrrB"},
    {SplitRows, "rrrB Brrr Brrr rrrB", "rBBB BBBr BBBr rBBB"},
    {TurnOffTiles, "BRRB BRRB RRBR RRBR", "BBRB BRBB RBBR RBBB"},
    {ZoomFlipAngular, ".... ..r. .rr. ....", ".... .bb. .b.. ...."},
    {ZoomFlipHorizontal, ".... .rr. .rr. ....", ".... .bb. .bb. ...."},
    {ZoomFlipVertical, ".... rrrr .... ....", ".... .... bbbb ...."},
}};

class TransitionsTest : public ChartTest {
protected:
    // With green beyond its edges, which no transition may bring into view.
    static Scene* sceneOf(Hue hue) {
        // The green layer is added first, so the chart covers it on screen and it shows only where
        // a transition looks past the chart's edges.
        auto* scene = make<Scene>();
        auto* beyond = make<ColorLayer>(Color{0, 255, 0});
        beyond->setScale({3, 3});
        scene->add(beyond);
        scene->add(chart(hue));
        return scene;
    }

    // The old scene comes first and the new one second; the tests rely on this with front() and
    // back().
    std::vector<Image> originals() {
        return {engine().snapshot(*sceneOf(Hue::red)), engine().snapshot(*sceneOf(Hue::blue))};
    }

    void start(QelTransition kind, float duration = 1) {
        present(sceneOf(Hue::red));
        QelNavigation::presentView(sceneOf(Hue::blue), kind, duration);
        // Lets the director take up the new scene without moving time, so the transition stands at
        // its very start.
        pass(0);
    }
};

TEST_F(TransitionsTest, EachShowsWhatItsNameSaysAndNoTwoAreAlike) {
    const std::vector<Image> scenes = originals();
    std::vector<Image> seen;
    for (const auto& [kind, early, late] : kinds) {
        SCOPED_TRACE(kind);
        start(kind);
        pass(0.3);
        const Image image = look();
        EXPECT_EQ(sketch(image, scenes), early);
        EXPECT_EQ(std::ranges::count(image.pixels, Color{0, 255, 0}), 0) << "shows what lies beyond a scene";
        const auto twins = std::ranges::count_if(seen, [&](const Image& other) { return alike(other, image); });
        EXPECT_EQ(twins, kind == ProgressHorizontal ? 1 : 0) << "only the plain progress borrows another's wipe";
        seen.push_back(image);
        // Together with the 0.3 above this makes 0.7, the time of the late sketch.
        pass(0.4);
        EXPECT_EQ(sketch(look(), scenes), late);
    }
}

TEST_F(TransitionsTest, EachGoesFromTheOldPictureToTheNewAndLeavesOnlyTheNewScene) {
    const std::vector<Image> scenes = originals();
    // With no duration the red scene is gone at once, so the count that follows is that of a
    // single scene on the stage.
    start(CrossFade, 0);
    const std::size_t objectsOfOneScene = liveObjects();
    for (const Kind& each : kinds) {
        SCOPED_TRACE(each.kind);
        start(each.kind);
        EXPECT_TRUE(alike(look(), scenes.front()));
        // Just short of the end: the transition must still be running and yet look like the new
        // scene.
        pass(0.99999, 0.1);
        EXPECT_TRUE(director().inTransition());
        EXPECT_TRUE(alike(look(), scenes.back())) << "jumps at the end";
        pass(frameTime);
        EXPECT_TRUE(stage()->running());
        EXPECT_TRUE(look().pixels == scenes.back().pixels);
        // The old scene and whatever the transition made for itself have been freed.
        EXPECT_EQ(liveObjects(), objectsOfOneScene);

        start(each.kind, 0);
        EXPECT_TRUE(look().pixels == scenes.back().pixels);
    }
}

TEST_F(TransitionsTest, OneSceneDoesNotShowThroughWhereTheOtherDrawsNothing) {
    for (const Kind& each : kinds) {
        present(make<Scene>());
        QelNavigation::presentView(sceneOf(Hue::blue), each.kind, 1);
        pass(0);
        EXPECT_EQ(sketch(look(), {}), ".... .... .... ....") << each.kind;
        // Starts while the transition before it is still at time 0. The first check has the empty
        // scene as the old one, this one has it as the new.
        QelNavigation::presentView(make<Scene>(), each.kind, 1);
        pass(0.99999, 0.1);
        EXPECT_EQ(sketch(look(), {}), ".... .... .... ....") << each.kind;
    }
}

TEST_F(TransitionsTest, TheOneThatTheGameUsesCapturesNothing) {
    start(MoveInFromBottom);
    pass(0.5);
    // Draws the middle of the transition by hand to get at its batches. A batch with an empty
    // target isn't drawn into a texture, so no scene is captured on the way.
    Painter painter;
    painter.begin(canvas);
    director().draw(painter);
    EXPECT_THAT(painter.frame().batches, testing::Each(testing::Field(&Batch::target, Ref<Texture>())));
}

} // namespace
