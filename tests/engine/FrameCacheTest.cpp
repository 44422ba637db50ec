#include "engine/render/FrameCache.h"
#include "engine/render/Painter.h"

#include <gmock/gmock.h>

namespace {

using namespace engine;
using testing::ElementsAre;

constexpr Size canvas{768, 1024};

Ref<Texture> plain(Size size, Color color = {}) {
    return new Texture([=] { return Image(static_cast<int>(size.width), static_cast<int>(size.height), color); });
}

// A backdrop, a field and a road over it, a car, and a bridge that the car may drive under.
class FrameCacheTest : public testing::Test {
protected:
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
    return arg.used == used && arg.renewed == renewed;
}

TEST_F(FrameCacheTest, KeepsWhatStandsStillUnderAndOverWhatMovesUntilTheyMeet) {
    EXPECT_THAT(next(frame({0, 0})), IsSplit(false, false)) << "there was no frame before";
    const Kept& kept = next(frame({10, 0}));
    EXPECT_THAT(kept, IsSplit(true, true));
    EXPECT_THAT(kept.batches, ElementsAre(true, true, true, false, true));
    EXPECT_THAT(next(frame({20, 0})), IsSplit(true, false));

    EXPECT_THAT(next(frame({448, 450})), IsSplit(true, false)) << "two pixels short of the bridge";
    const Kept& under = next(frame({449, 450}));
    EXPECT_THAT(under, IsSplit(true, true));
    EXPECT_THAT(under.batches, ElementsAre(true, true, true, false, false));
    EXPECT_THAT(next(frame({460, 450})), IsSplit(true, false));
}

TEST_F(FrameCacheTest, RenewsTheKeptPictureWhenAPartOfItOrTheSurfaceChanges) {
    constexpr Color red{255, 0, 0};
    next(frame({0, 0}));
    next(frame({10, 0}));
    const Kept& changed = next(frame({20, 0}, red));
    EXPECT_THAT(changed, IsSplit(true, true));
    EXPECT_THAT(changed.batches, ElementsAre(true, true, false, false, false)) << "nor what lies over the road";
    EXPECT_THAT(next(frame({30, 0}, red)), IsSplit(true, false));
    EXPECT_THAT(next(frame({40, 0}, red), {384, 512}), IsSplit(true, true));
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
    next(captured(road_.get()));
    const Kept& kept = next(captured(road_.get()));
    EXPECT_THAT(kept.batches, ElementsAre(false, false, false, false));
    EXPECT_FALSE(kept.used) << "a backdrop alone costs what copying it does";

    const auto roads = [&](Point car) {
        painter_.begin(canvas);
        for (const float y : {0.f, 256.f, 512.f})
            painter_.picture(*road_, Transform::shift({0, y}));
        painter_.picture(*car_, Transform::shift(car));
        return painter_.frame();
    };
    next(roads({0, 0}));
    EXPECT_THAT(next(roads({10, 0})), IsSplit(true, true)) << "roads that fill more than the canvas are worth it";
}

} // namespace
