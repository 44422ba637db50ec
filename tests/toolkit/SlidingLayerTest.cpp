/*
 * Drags a layer behind a fixed visible rectangle and follows its position frame by frame after
 * release. Without speed it eases back to the nearest edge; with speed it coasts until friction
 * stops it. Each touch also leaves its place and a tap flag in SlideposX, SlideposY and
 * TAG_IS_TOUCH_ENABLED. The last test fills the layer with rows and checks how it grows.
 */
#include "Classes/toolkit/SlidingLayer.h"
#include "Classes/toolkit/QelNode.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

class SlidingLayerTest : public EngineTest {
protected:
    // Presents a new scene every time, so a layer made earlier in the same test no longer gets the
    // touches.
    SlidingLayer* slider(SlideDirection direction, Size content, Rect visible = {0, 0, 500, 400}) {
        return addedTo(present(make<Scene>()), SlidingLayer::create(direction, content, visible, {9, 8, 7, 6}));
    }

    // Drags, and rests before letting go so that no speed is left.
    void pull(Point offset) {
        press({200, 200});
        drag(Point{200, 200} + offset);
        pass(2 * frameTime);
        lift(Point{200, 200} + offset);
    }
};

TEST_F(SlidingLayerTest, SpringsBackFromEachEdgeByAQuarterOfTheWayEachFrame) {
    struct Case {
        SlideDirection direction;
        Size content;
        Point drag, released, rest;
    };
    // At rest an edge of the content meets the same edge of the rectangle: vertically 20 + 400 -
    // 1000 = -580 or 20, sideways 50 or 50 + 500 - 1000 = -450. The 30 points across the direction
    // of sliding are ignored.
    for (const Case& slide : {
             Case{SlideVertically, {500, 1000}, {30, -100}, {50, -700}, {50, -580}},
             Case{SlideVertically, {500, 1000}, {30, 700}, {50, 100}, {50, 20}},
             Case{SlideHorizontally, {1000, 400}, {100, 30}, {150, 20}, {50, 20}},
             Case{SlideHorizontally, {1000, 400}, {-600, 30}, {-550, 20}, {-450, 20}},
         }) {
        const SlidingLayer* layer = slider(slide.direction, slide.content, {50, 20, 500, 400});
        pull(slide.drag);
        EXPECT_EQ(layer->position(), slide.released);
        pass(frameTime);
        EXPECT_EQ(layer->position(), lerp(slide.released, slide.rest, 0.25f));
        pass(1);
        const Point miss = layer->position() - slide.rest;
        // Three quarters of the miss remain after each frame, so it shrinks quickly but needs a
        // tolerance.
        EXPECT_LT(std::hypot(miss.x, miss.y), 0.01);
    }
}

TEST_F(SlidingLayerTest, ContentShorterThanTheRectangleReturnsToItsTop) {
    const SlidingLayer* layer = slider(SlideVertically, {500, 100});
    for (const float distance : {80.f, -80.f}) {
        pull({0, distance});
        pass(1);
        // The top edges meet at 400 - 100, whichever way the layer was pulled.
        EXPECT_NEAR(layer->position().y, 300, 0.01);
    }
}

TEST_F(SlidingLayerTest, CoastsAtHalfTheDragsSpeedUntilFrictionStopsIt) {
    const SlidingLayer* layer = slider(SlideVertically, {500, 2000});
    press({200, 100});
    for (const float y : {120.f, 140.f}) {
        drag({200, y});
        pass(frameTime);
    }
    lift({200, 140});
    pass(2 * frameTime);
    // The drag took the layer from -1600 to -1560 at 20 points a frame. Half of that is 10, and
    // friction keeps 0.96 of the speed each frame: 9.6, then 9.216.
    EXPECT_NEAR(layer->position().y, -1560 + 9.6 + 9.216, 1e-3);
    pass(2);
    const Point rest = layer->position();
    // Without a stop the steps would add up to 9.6 / 0.04 = 240. The layer stops at a speed of
    // about 0.1 a frame, which leaves out some 24 * 0.1 = 2.4.
    EXPECT_NEAR(rest.y, -1560 + 237.6, 0.2);
    pass(1);
    EXPECT_EQ(layer->position(), rest);
}

TEST_F(SlidingLayerTest, PublishesWhereItWasTouchedAndWhetherThatWasATap) {
    const SlidingLayer* layer = slider(SlideVertically, {500, 1000});
    press({600, 700});
    drag({600, 750});
    lift({600, 750});
    EXPECT_EQ((Point{SlideposX, SlideposY}), (Point{600, 700})) << "of a refused touch, only the start";
    EXPECT_EQ(layer->position().y, -600);

    // The flag is 1 for a tap and 2 for a slide. Only the sideways distance decides, from 5 points
    // on in either direction; the 50 points upwards don't count.
    for (const auto& [distance, flag] : {std::pair{4.9f, 1}, {5.f, 2}, {-4.f, 1}, {-5.f, 2}, {0.f, 1}}) {
        pull({distance, 50});
        EXPECT_EQ(TAG_IS_TOUCH_ENABLED, flag) << distance;
        EXPECT_EQ((Point{SlideposX, SlideposY}), (Point{200 + distance, 250}));
    }
}

TEST_F(SlidingLayerTest, RoundsOnlySpeedsStrictlyWithinATenthOfZeroToZero) {
    SlidingLayer* layer = slider(SlideVertically, {500, 1000});
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<float, float>> cases{
        {0.099999994f, 0}, {-0.05f, 0}, {1e-30f, 0}, {0.1f, 0.1f}, {-0.1f, -0.1f}, {-infinity, -infinity}, {0, 0}};
    for (const auto& [given, result] : cases)
        EXPECT_EQ(layer->round(given), result) << given;
    // NaN equals nothing, itself included, so it can't stand in the table above.
    EXPECT_TRUE(std::isnan(layer->round(NAN)));
}

TEST_F(SlidingLayerTest, StacksRowsFromTheTopAndGrowsToHoldThem) {
    SlidingLayer* layer = slider(SlideVertically, {500, 200});
    for (const Alignment alignment : {AlignCentre, AlignLeft, AlignRight, AlignTop, AlignBottom})
        layer->addChildWithSize(make<Sprite>(plainTexture(60, 100)), {60, 100}, alignment);
    // Five rows of 100 with 10 points above the first and 10 below the last. To keep its top at
    // 400 the layer moves down to 400 - 520 = -120.
    EXPECT_EQ(layer->size(), (Size{500, 520}));
    EXPECT_EQ(layer->position(), (Point{0, -120}));
    EXPECT_EQ(layer->color(), (Color{9, 8, 7, 6}));

    int tag = 0;
    // Children are tagged from 0 in the order they were added. The first centre is 400 - 10 - 50 =
    // 340 and each row is 100 lower. Left and right keep 20 points from the side, 20 + 30 = 50;
    // top and bottom shift the centre by half a row.
    for (const Point centre : {Point{250, 340}, {50, 240}, {450, 140}, {250, 40 - 50}, {250, -60 + 50}})
        EXPECT_EQ(centreOf(layer->childWithTag(tag++)), centre);
}

} // namespace
