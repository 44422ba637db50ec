/*
 * Checks how a frame is compared with the one before it to save drawing. FrameCache splits a frame
 * into batches that stand still, which can be kept as one picture, and those to draw anew;
 * ChangedArea finds the rectangles to redraw when the last frame is still on the surface. Both
 * take frames recorded by a Painter and need no GL here. Rectangles are given as left, bottom,
 * right and top, and reach a pixel further than the shapes within them.
 */
#include "engine/render/FrameCache.h"
#include "engine/render/ChangedArea.h"
#include "engine/render/Painter.h"

#include <gmock/gmock.h>

namespace {

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

constexpr Size canvas{768, 1024};

Ref<Texture> plain(Size size, Color color = {}) {
    // Captures by copy, as the function may be called after plain() has returned.
    return new Texture([=] { return Image(static_cast<int>(size.width), static_cast<int>(size.height), color); });
}

// A backdrop, a field and a road over it, a car, and a bridge that the car may drive under.
class FrameCacheTest : public testing::Test {
protected:
    // The five pictures become five batches in this order, which is that of the lists of kept
    // batches below. The frame belongs to the painter and the next call records over it, so a test
    // that needs two at once copies the first.
    const Frame& frame(Point car, Color road = {}) {
        painter_.begin(canvas);
        painter_.picture(*backdrop_, {});
        painter_.picture(*field_, {});
        painter_.picture(*road_, Transform::shift({0, 300}), road);
        painter_.picture(*car_, Transform::shift(car));
        painter_.picture(*bridge_, Transform::shift({500, 500}));
        return painter_.frame();
    }

    // Splits the next frame, as the engine does.
    const Kept& next(const Frame& frame, Size surface = canvas) {
        // The split needs the frame shown before, so that one is replaced only afterwards. What it
        // returns belongs to the cache and should be read before the next split.
        const Kept& kept = cache_.split(shown_, frame, surface);
        shown_ = frame;
        return kept;
    }

    FrameCache cache_;
    Painter painter_;
    Frame shown_;
    const Ref<Texture> backdrop_ = plain(canvas), field_ = plain({768, 200}), road_ = plain({768, 512}),
                       car_ = plain({50, 50}), bridge_ = plain({100, 100});
};

MATCHER_P2(IsSplit, used, renewed, "") {
    // Used tells that the kept picture serves this frame, renewed that it has to be drawn again
    // first.
    return arg.used == used && arg.renewed == renewed;
}

TEST_F(FrameCacheTest, KeepsWhatStandsStillUnderAndOverWhatMovesUntilTheyMeet) {
    EXPECT_THAT(next(frame({0, 0})), IsSplit(false, false)) << "there was no frame before";
    const Kept& kept = next(frame({10, 0}));
    EXPECT_THAT(kept, IsSplit(true, true));
    // The car alone has moved. The bridge comes after it but does not touch it, so it can be kept
    // with what lies below.
    EXPECT_THAT(kept.batches, ElementsAre(true, true, true, false, true));
    EXPECT_THAT(next(frame({20, 0})), IsSplit(true, false));

    EXPECT_THAT(next(frame({448, 450})), IsSplit(true, false)) << "two pixels short of the bridge";
    // The car now ends at 499 and the bridge starts at 500. With a pixel added to each they
    // overlap, and a bridge in the kept picture would end up under the car, so it is drawn after
    // it instead.
    const Kept& under = next(frame({449, 450}));
    EXPECT_THAT(under, IsSplit(true, true));
    EXPECT_THAT(under.batches, ElementsAre(true, true, true, false, false));
    // They still overlap and nothing else changed, so the picture without the bridge goes on
    // serving.
    EXPECT_THAT(next(frame({460, 450})), IsSplit(true, false));
}

TEST_F(FrameCacheTest, RenewsTheKeptPictureWhenAPartOfItOrTheSurfaceChanges) {
    constexpr Color red{255, 0, 0};
    next(frame({0, 0}));
    next(frame({10, 0}));
    const Kept& changed = next(frame({20, 0}, red));
    EXPECT_THAT(changed, IsSplit(true, true));
    EXPECT_THAT(changed.batches, ElementsAre(true, true, false, false, false)) << "nor what lies over the road";
    // The road stands still again but is not taken back at once, as that would mean drawing the
    // kept picture anew.
    EXPECT_THAT(next(frame({30, 0}, red)), IsSplit(true, false));
    EXPECT_THAT(next(frame({40, 0}, red), {384, 512}), IsSplit(true, true));
    // Nothing but the car has moved, so only the forgetting can cause this renewal.
    cache_.forget();
    EXPECT_THAT(next(frame({50, 0}, red), {384, 512}), IsSplit(true, true)) << "the context was lost";
}

TEST_F(FrameCacheTest, KeepsNothingThatIsCapturedOrNotWorthACopy) {
    const auto captured = [&](Texture* road) {
        painter_.begin(canvas);
        painter_.picture(*backdrop_, {});
        Texture& picture = painter_.captured([&] { painter_.picture(*road, {}); });
        painter_.picture(picture, {});
        return painter_.frame();
    };
    // The same frame twice: nothing moves, and still nothing is kept.
    next(captured(road_.get()));
    const Kept& kept = next(captured(road_.get()));
    EXPECT_THAT(kept.batches, ElementsAre(false, false, false, false));
    EXPECT_FALSE(kept.used) << "a backdrop alone costs what copying it does";

    const auto roads = [&](Point car) {
        painter_.begin(canvas);
        // Three roads of 512 rows fill 1536 on a canvas of 1024, so one copy of the canvas costs
        // less than drawing them.
        for (const float y : {0.f, 256.f, 512.f})
            painter_.picture(*road_, Transform::shift({0, y}));
        painter_.picture(*car_, Transform::shift(car));
        return painter_.frame();
    };
    next(roads({0, 0}));
    EXPECT_THAT(next(roads({10, 0})), IsSplit(true, true)) << "roads that fill more than the canvas are worth it";

    next(captured(road_.get()), canvas);
    // The painter still holds the frame just shown, so the last argument alone makes the
    // difference from the case above.
    EXPECT_TRUE(cache_.split(shown_, painter_.frame(), canvas, true).used) << "drawn by parts, a backdrop starts each";
}

TEST_F(FrameCacheTest, AFrameDrawnOverTheOneBeforeIsDrawnWhereAnythingMovedOrWholeWhenThatIsLess) {
    ChangedArea changes;
    const auto between = [&](const Frame& before, const Frame& after) {
        return changes.between(before, after, canvas);
    };
    const Frame still = frame({100, 100});
    // The car covered 100 to 150 and now covers 110 to 160, which together and with the extra
    // pixel makes 99 to 161 across.
    EXPECT_THAT(between(still, frame({110, 100})), ElementsAre(PixelRect{99, 99, 161, 151}))
        << "where the car was and is, and a pixel more all round";

    painter_.begin(canvas);
    painter_.picture(*backdrop_, {});
    for (const Point at : {Point{0, 0}, Point{700, 900}})
        painter_.picture(*car_, Transform::shift(at));
    const Frame apart = painter_.frame();
    painter_.begin(canvas);
    painter_.picture(*backdrop_, {});
    // One car moves by 5 across and the other by 5 up. The first touches the canvas edge, so its
    // rectangle stops at 0 and not at -1.
    for (const Point at : {Point{5, 0}, Point{700, 905}})
        painter_.picture(*car_, Transform::shift(at));
    EXPECT_THAT(between(apart, painter_.frame()), ElementsAre(PixelRect{0, 0, 56, 51}, PixelRect{699, 899, 751, 956}))
        << "cars far apart are drawn apart";

    EXPECT_THAT(between(still, frame({110, 100}, {255, 0, 0})),
                UnorderedElementsAre(PixelRect{0, 299, 768, 813}, PixelRect{99, 99, 161, 151}))
        << "the road that changed colour, and the car";
    const Frame onTheRoad = frame({100, 790});
    // The car's own rectangle would be 99 to 161 across and 789 to 841 up. The road's is redrawn
    // up to 813 already, so only the part above it is left.
    EXPECT_THAT(between(onTheRoad, frame({110, 790}, {255, 0, 0})),
                UnorderedElementsAre(PixelRect{0, 299, 768, 813}, PixelRect{99, 813, 161, 841}))
        << "a car that overlaps the road, less the road, and not what lies round them both";
    // An empty answer means that the frame is to be drawn whole, not that nothing changed.
    EXPECT_THAT(between(Frame{}, still), IsEmpty()) << "nothing to draw over";
    painter_.begin(canvas);
    painter_.picture(*backdrop_, {});
    EXPECT_THAT(between(still, painter_.frame()), IsEmpty()) << "another screen";
    painter_.begin(canvas);
    painter_.picture(*backdrop_, Transform{}, Color{255, 0, 0});
    painter_.picture(*field_, {});
    painter_.picture(*road_, Transform::shift({0, 300}));
    painter_.picture(*car_, Transform::shift({100, 100}));
    painter_.picture(*bridge_, Transform::shift({500, 500}));
    EXPECT_THAT(between(still, painter_.frame()), IsEmpty()) << "the backdrop changed";
}

// Geometry may lie anywhere, and far off the surface a pixel is no int.
TEST_F(FrameCacheTest, WhatLiesFarOffTheSurfaceReachesNoFurtherThanItsEdgeAndAFanOffTheClipIsLeftOut) {
    // Far beyond the largest int, where converting a float is undefined, so positions have to be
    // limited before they become pixels.
    constexpr float far = 1e10f;
    const auto at = [](Point position) { return Vertex{position, {}, {}}; };
    const auto triangle = [&](Point a, Point b, Point c) { return std::array{at(a), at(b), at(c)}; };
    // Each case is a triangle, its clip and the expected reach. Positions are held to the surface
    // and then given their extra pixel: the first triangle lies wholly beyond the top right corner
    // {768, 1024} and so reaches from 767 to 769 and from 1023 to 1025.
    const std::vector<std::tuple<std::array<Vertex, 3>, Rect, PixelRect>> cases{
        {triangle({far, far}, {far, 2 * far}, {2 * far, far}), Rect::of(canvas), {767, 1023, 769, 1025}},
        {triangle({-far, -far}, {-far, 0}, {0, -far}), Rect::of(canvas), {-1, -1, 1, 1}},
        {triangle({100, 100}, {far, 100}, {100, -far}), Rect::of(canvas), {99, -1, 769, 101}},
        {triangle({-far, -far}, {far, -far}, {0, far}), Rect{-far, -far, 2 * far, 2 * far}, {-1, -1, 769, 1025}},
    };
    for (const auto& [corners, clip, reach] : cases)
        EXPECT_EQ(footprintOf(corners, clip, canvas, canvas), reach) << testing::PrintToString(reach);

    painter_.begin(canvas);
    // The third square only shares the top edge of the canvas, which is no area to draw, and the
    // first two lie far away.
    for (const Point corner : {Point{-far, -far}, Point{far, 0}, Point{0, 1024}, Point{100, 100}}) {
        const std::array corners{at(corner), at(corner + Point{50, 0}), at(corner + Point{50, 50}),
                                 at(corner + Point{0, 50})};
        painter_.fill(corners);
    }
    // Stops the test here, as front() of an empty list is undefined.
    ASSERT_EQ(painter_.frame().batches.size(), 1);
    // A square is a fan of two triangles, which makes six vertices.
    EXPECT_EQ(painter_.frame().batches.front().vertexCount, 6) << "only the square on the canvas";
}

} // namespace
