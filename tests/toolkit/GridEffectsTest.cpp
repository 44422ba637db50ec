/*
 * Plays the grid effects on a chart whose colours tell where a pixel came from, and compares the
 * pictures seen at chosen times. A table lists the effects with their arguments and how they leave
 * the node, and the first tests run through all of it. Later tests look closely at single effects,
 * and at effects in sequences, nested nodes and scene transitions. Pictures are compared with the
 * untouched chart and with a black canvas.
 */
#include "Classes/toolkit/QelGridEffects.h"

#include "Classes/toolkit/QelActions.h"
#include "Classes/toolkit/QelEasings.h"
#include "Classes/toolkit/QelNavigation.h"
#include "tests/support/ChartTest.h"

#include <climits>
#include <set>

namespace {

using namespace engine;
using Arguments = std::vector<int>; // those after the duration
using Maker = std::function<Action*(float duration, const Arguments&)>;

// Gives the effects' functions, whose parameters differ in number and type, one common signature.
// The index sequence pairs the i-th integer with the i-th parameter type and casts it, so 1 can
// become a flag or a float. A list that is too short throws from at().
template <class... Parameters>
Maker maker(Action* (*apply)(float, Parameters...)) {
    return [apply](float duration, const Arguments& arguments) {
        return [&]<std::size_t... i>(std::index_sequence<i...>) {
            return apply(duration, static_cast<Parameters>(arguments.at(i))...);
        }
        (std::index_sequence_for<Parameters...>{});
    };
}

// How the node looks once its effect is over: like the plain chart, different from it but still
// visible, or not there at all.
enum class End { asBefore, changed, gone };

// One effect and what is expected of it. Without a sketch, only its difference from the other
// pictures is checked.
struct Kind {
    const char* name;
    Maker make;
    Arguments arguments;
    End end;
    const char* sketch = nullptr; // at 0.4 of the time, of those that go a certain way
};

// The arguments must fit the place below: 6 by 8 cuts its 48 by 64 into squares of 8, and the
// point (48, 88) lies inside it but off its centre.
const std::vector<Kind> kinds{
    {"Shaky3D", maker(QelShaky3D::applyShaky3D), {6, 8, 4, 0}, End::asBefore},
    {"Waves3D", maker(QelWaves3D::applyWaves3D), {6, 8, 2, 8}, End::asBefore},
    {"FlipX3D", maker(QelFlipX3D::applyFlipX3D), {}, End::changed, "..r. ..r. ..r. ..r."},
    {"FlipY3D", maker(QelFlipY3D::applyFlipY3D), {}, End::changed, ".... rrrr .... ...."},
    {"Ripple3D", maker(QelRipple3D::applyRipple3D), {12, 16, 48, 88, 16, 2, 12}, End::asBefore, "RrRR rrRR RRRR RRRR"},
    {"Liquid", maker(QelLiquid::applyLiquid), {6, 8, 2, 4}, End::asBefore},
    {"Waves", maker(QelWaves::applyWaves), {6, 8, 2, 4, 1, 1}, End::asBefore},
    {"Twirl", maker(QelTwirl::applyTwirl), {12, 16, 48, 88, 2, 2}, End::asBefore, "rrrR rrrR rrRR RRRR"},
    {"Lens3D", maker(QelLens3D::applyLens3D), {12, 16, 48, 88, 16}, End::asBefore, "rrRR rrRR RRRR RRRR"},
    {"ShakyTiles3D", maker(QelShakyTiles3D::applyShakyTiles3D), {6, 8, 4, 0}, End::asBefore},
    {"ShatteredTiles3D", maker(QelShatteredTiles3D::applyShatteredTiles3D), {6, 8, 4, 0}, End::changed},
    {"ShuffleTiles", maker(QelShuffleTiles::applyShuffleTiles), {6, 8, 7}, End::changed},
    {"FadeOutTRTiles", maker(QelFadeOutTRTiles::applyFadeOutTRTiles), {6, 8}, End::gone, "RRRR .RRR ..rR ...R"},
    {"FadeOutBLTiles", maker(QelFadeOutBLTiles::applyFadeOutBLTiles), {6, 8}, End::gone, "R... Rr.. RRR. RRRR"},
    {"FadeOutUpTiles", maker(QelFadeOutUpTiles::applyFadeOutUpTiles), {6, 8}, End::gone, "RRRR RRRR .... ...."},
    {"FadeOutDownTiles", maker(QelFadeOutDownTiles::applyFadeOutDownTiles), {6, 8}, End::gone, ".... .... RRRR RRRR"},
    {"TurnOffTiles", maker(QelTurnOffTiles::applyTurnOffTiles), {6, 8}, End::gone},
    {"WavesTiles3D", maker(QelWavesTiles3D::applyWavesTiles3D), {6, 8, 2, 8}, End::asBefore},
    {"JumpTiles3D", maker(QelJumpTiles3D::applyJumpTiles3D), {6, 8, 3, 8}, End::asBefore},
    {"SplitRows", maker(QelSplitRows::applySplitRows), {4}, End::gone, "...r r... ...r r..."},
    {"SplitCols", maker(QelSplitCols::applySplitCols), {4}, End::gone, "r.r. .... .... .r.r"},
};

class GridEffectsTest : public ChartTest {
protected:
    static constexpr Rect place{36, 40, 48, 64};

    // A new scene with a node that is off centre, has no size and draws nothing itself: its picture is its child's.
    static Scene* sceneRunning(Action* action) {
        // The chart starts at the node's origin, so it fills exactly the place. The action runs on
        // the parent, which makes the effect capture a child.
        auto* scene = make<Scene>();
        auto* node = make<Node>();
        node->setPosition({place.x, place.y});
        node->add(chart(Hue::red, Rect::of(place.size())));
        node->timeline().run(action);
        scene->add(node);
        return scene;
    }

    // The scene stays on the stage after the look, so a test can let more time pass, stop the
    // action or reach the node and look again.
    Image after(double seconds, Action* action) {
        present(sceneRunning(action));
        pass(seconds, 0.1);
        return look();
    }

    // Valid only while a scene from sceneRunning is on the stage, as its node is the first child.
    Node& node() { return *stage()->children().front(); }

    // Member initialisers run after the base class has set up the stage, so a picture can be taken
    // here. The black one takes its size from the plain one and must stay declared after it.
    const Image plain = after(0, QelAction::create());
    const Image black{plain.width, plain.height, {0, 0, 0}};
};

TEST_F(GridEffectsTest, EachDistortsInItsOwnWayAndHeedsEveryArgument) {
    // Starting with the plain and the black picture makes an effect fail if it does nothing or
    // blanks the node.
    std::vector<Image> seen{plain, black};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const Image image = after(0.4, kind.make(1, kind.arguments));
        if (kind.sketch) {
            EXPECT_EQ(sketch(image, {plain}, place), kind.sketch);
        }
        EXPECT_TRUE(std::ranges::none_of(seen, [&](const Image& other) { return alike(other, image); }));
        seen.push_back(image);

        for (std::size_t i = 0; i < kind.arguments.size(); ++i) {
            Arguments changed = kind.arguments;
            // A 0 or 1 is flipped, as it may be a flag; larger values grow by 3, so 6 becomes 9.
            // One argument changes at a time, so an ignored one is named in the failure.
            changed[i] = changed[i] <= 1 ? 1 - changed[i] : changed[i] + 3;
            EXPECT_FALSE(alike(after(0.4, kind.make(1, changed)), image)) << "argument " << i;
        }
    }
}

TEST_F(GridEffectsTest, EachPassesOrStaysWhenItEndsOrIsStopped) {
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Both durations are over after 0.3 seconds. A duration of 0 must end in the same state as
        // one that was played.
        for (const float duration : {0.f, 0.2f}) {
            const Image last = after(0.3, kind.make(duration, kind.arguments));
            // For an effect that ends changed, both comparisons must be false: neither plain nor
            // black.
            EXPECT_EQ(alike(last, plain), kind.end == End::asBefore);
            EXPECT_EQ(alike(last, black), kind.end == End::gone);
        }

        const Image midway = after(0.4, kind.make(1, kind.arguments));
        node().timeline().stopActions();
        pass(0.1);
        // Stopping takes away an effect that would have ended as before, while the others freeze
        // in the state they had reached.
        EXPECT_TRUE(alike(look(), kind.end == End::asBefore ? plain : midway));
        // Clearing the effect brings the chart back even after one that would have left the node
        // gone.
        node().setEffect(nullptr);
        EXPECT_TRUE(alike(look(), plain));
    }
}

TEST_F(GridEffectsTest, EachSurvivesAbsurdArgumentsAndAnEasingThatOvershoots) {
    for (const Kind& kind : kinds) {
        // The pictures are not looked at, as it is enough that nothing crashes. The same absurd
        // value goes into every argument at once.
        for (const int absurd : {0, -3, INT_MIN, INT_MAX})
            after(0.4, kind.make(1, Arguments(kind.arguments.size(), absurd)));
        // The back curve leaves the range from 0 to 1, with about −0.09 at 0.2 and 1.09 at 0.8, so
        // the effects get progress before their start and past their end.
        for (const double seconds : {0.2, 0.8})
            after(seconds, QelEaseBackInOut::applyAction(kind.make(1, kind.arguments)));
    }
    EXPECT_TRUE(alike(after(1, QelFadeOutUpTiles::applyFadeOutUpTiles(1, 0, -1)), black));
}

// In the chart red tells where a pixel came from across, and green where it came from up or down.
TEST_F(GridEffectsTest, WavesMoveThePictureSidewaysForTheFirstFlagAndUpAndDownForTheSecond) {
    for (const auto& [horizontal, vertical] : {std::pair{true, false}, {false, true}, {true, true}, {false, false}}) {
        SCOPED_TRACE(testing::Message() << horizontal << vertical);
        const Image image = after(0.4, QelWaves::applyWaves(1, 6, 8, 2, 4, horizontal, vertical));
        bool movedSideways = false;
        bool movedUpOrDown = false;
        constexpr int margin = 6; // more than the amplitude
        // Only the inner pixels are compared. Near the edge a wave can pull in what lies outside
        // the chart, which would change both colours and look like movement both ways.
        for (int y = margin; y < static_cast<int>(place.height) - margin; ++y) {
            for (int x = margin; x < static_cast<int>(place.width) - margin; ++x) {
                const Point point{place.x + static_cast<float>(x), place.y + static_cast<float>(y)};
                const Color now = at(image, point);
                const Color before = at(plain, point);
                movedSideways = movedSideways || std::abs(now.red - before.red) > 1;
                movedUpOrDown = movedUpOrDown || std::abs(now.green - before.green) > 1;
            }
        }
        EXPECT_EQ(movedSideways, horizontal);
        EXPECT_EQ(movedUpOrDown, vertical);
    }
}

TEST_F(GridEffectsTest, AFlipHasPerspectiveAndEndsOnTheMirrorImageInPlace) {
    const Image turning = after(0.25, QelFlipX3D::applyFlipX3D(1));
    // Counts the lit pixels of a column, which is the height of the turning picture there.
    const auto heightAt = [&](int x) {
        int height = 0;
        for (int y = 0; y < turning.height; ++y)
            height += turning.at(x, y).red > 0;
        return height;
    };
    // Column 48 is left of the centre at 60 and column 76 right of it. The side turning away must
    // be shorter than the full 64 and the side coming nearer taller.
    EXPECT_LT(heightAt(48), place.height - 6);
    EXPECT_GT(heightAt(76), place.height + 6);

    pass(0.75);
    const Image mirrored = look();
    // The place spans columns 36 to 83, so after a full flip the first column shows what was in
    // the last, at the same height.
    EXPECT_THAT(at(mirrored, {place.x, 50}), looksLike(at(plain, {place.right() - 1, 50})));
    EXPECT_THAT(at(mirrored, {place.right() - 1, 90}), looksLike(at(plain, {place.x, 90})));
}

TEST_F(GridEffectsTest, AShuffleLosesNoTileAndTilesTurnOffAtAnEvenPace) {
    // Collects the colours of all pixels without their positions, so two pictures compare equal
    // exactly when one is a rearrangement of the other.
    const auto colours = [](const Image& image) {
        std::multiset<std::pair<int, int>> found;
        for (const Color pixel : image.pixels)
            found.emplace(pixel.red, pixel.green);
        return found;
    };
    EXPECT_TRUE(colours(after(1, QelShuffleTiles::applyShuffleTiles(1, 6, 4, 7))) == colours(plain));

    const Image image = after(0.25, QelTurnOffTiles::applyTurnOffTiles(1, 6, 8));
    // Of 6 × 8 = 48 tiles a quarter is off after a quarter of the time, which leaves 36 tiles of 8
    // by 8 pixels.
    EXPECT_EQ(std::ranges::count_if(image.pixels, [](Color pixel) { return pixel.red > 0; }), 36 * 8 * 8);
}

TEST_F(GridEffectsTest, TakeTurnsInASequenceAndStartAfreshInARepeat) {
    const auto lens = [] { return QelLens3D::applyLens3D(1, 6, 8, 60, 70, 20); };
    const auto split = [] { return QelSplitRows::applySplitRows(1, 4); };
    const auto both = [&] {
        return QelRepeatForever::applyRepeatForever(QelSequence::applySequence(split(), lens(), nullptr));
    };
    // One round lasts 2 seconds, the split first. So 1.5 is half way through the lens, and 2.25 is
    // a quarter into the split of the second round.
    EXPECT_TRUE(alike(after(1.5, both()), after(0.5, lens())));
    EXPECT_TRUE(alike(after(2.25, both()), after(0.25, split())));
}

TEST_F(GridEffectsTest, ShowTheLivePictureOfDescendantsThatHaveEffectsOfTheirOwn) {
    after(0, QelFlipX3D::applyFlipX3D(0));
    // An effect of duration 0 leaves its node mirrored. With parent and child both flipped, the
    // two cancel out and the plain chart must return.
    node().children().front()->timeline().run(QelFlipX3D::applyFlipX3D(0));
    pass(frameTime);
    EXPECT_TRUE(alike(look(), plain));

    // The parent's effect must show the child as it is now, not a picture captured earlier, so
    // hiding the child empties it.
    node().children().front()->setVisible(false);
    EXPECT_TRUE(alike(look(), black));
}

TEST_F(GridEffectsTest, GoAlongWithTheirSceneInATransition) {
    const auto lens = [] { return QelLens3D::applyLens3D(1, 12, 16, 60, 70, 20); };
    const Image alone = after(0.5, lens());
    const auto halfWayThrough = [&](QelTransition kind) {
        present(make<Scene>());
        // The lens and the transition both last a second and start together, so one look shows
        // both at half time.
        QelNavigation::presentView(sceneRunning(lens()), kind, 1);
        pass(0.5, 0.1);
        return look();
    };

    const Point magnified{68, 76}; // the node's right edge is still off the canvas
    // If the lens did not change this pixel, the comparison below would also pass with the effect
    // lost.
    ASSERT_FALSE(alike(at(alone, magnified), at(plain, magnified)));
    // Half way through the transition the scene is still a quarter of the canvas to the right of
    // its final place, and so is the pixel.
    EXPECT_THAT(at(halfWayThrough(MoveInFromRight), magnified + Point{canvas.width / 4, 0}),
                looksLike(at(alone, magnified), 1));

    present(sceneRunning(lens()));
    pass(0.5, 0.1);
    QelNavigation::presentView(make<Scene>(), TurnOffTiles, 1);
    // No time passes, so the transition has not yet turned off a tile, and the old scene must look
    // just as it did with its lens half way.
    pass(0);
    EXPECT_TRUE(alike(look(), alone)) << "inside a captured scene";
}

} // namespace
