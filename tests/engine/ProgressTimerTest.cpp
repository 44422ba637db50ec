/*
 * Draws a two-coloured timer at set percentages and compares a coarse grid of its pixels with a
 * string for each case. The colours tell which part of the picture is seen, so that a picture that
 * is squeezed or shifted fails as surely as one that is cut at the wrong place.
 */
#include "engine/scene/ProgressTimer.h"
#include "tests/support/GlTest.h"

namespace {

using namespace engine;

// A timer 400 by 200 about (300, 500), whose picture is red on the left and blue on the right.
class ProgressTimerTest : public GlTest {
protected:
    ProgressTimerTest() {
        timer->setPosition({300, 500});
        timer->setSprite(make<Sprite>(make<Texture>([] {
            Image image(400, 200, red);
            for (int y = 0; y < image.height; ++y)
                std::fill_n(&image.at(200, y), 200, blue);
            return image;
        })));
    }

    // The timer as 4 rows of 8 samples: r, b, or a dot where nothing is drawn. No sample lies on a diagonal.
    std::string sampled() {
        const Image image = look();
        std::string rows;
        for (const float y : {575.f, 525.f, 475.f, 425.f}) {
            for (int column = 0; column < 8; ++column) {
                // The timer spans x from 100 to 500 and y from 400 to 600, so the samples are the
                // centres of 50 by 50 cells, the top row first.
                const Color pixel = at(image, {125 + 50 * static_cast<float>(column), y});
                rows += pixel == red ? 'r' : pixel == blue ? 'b' : '.';
            }
            rows += ' ';
        }
        rows.pop_back();
        return rows;
    }

    static constexpr Color red{255, 0, 0}, blue{0, 0, 255};
    ProgressTimer* timer = add<ProgressTimer>();
};

// The sweep goes by the picture's proportions, not by true angles: 12.5 reaches its top right
// corner. The edge is then 150 from the middle in the top row, which takes in the samples at 25,
// 75 and 125 but not the one at 175.
TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTheTop) {
    const std::vector<std::pair<float, const char*>> cases{
        {-5, "........ ........ ........ ........"},    {12.5f, "....bbb. ....b... ........ ........"},
        {25, "....bbbb ....bbbb ........ ........"},    {45, "....bbbb ....bbbb ....bbbb .....bbb"},
        {62.5f, "....bbbb ....bbbb ...rbbbb .rrrbbbb"}, {80, "....bbbb r...bbbb rrrrbbbb rrrrbbbb"},
        {250, "rrrrbbbb rrrrbbbb rrrrbbbb rrrrbbbb"},
    };
    for (const auto& [percentage, expected] : cases) {
        timer->setPercentage(percentage);
        EXPECT_EQ(sampled(), expected) << percentage;
    }
    // The last case asked for 250: a percentage is kept within 0 to 100, as -5, which draws
    // nothing, shows at the other end.
    EXPECT_EQ(timer->percentage(), 100);
}

TEST_F(ProgressTimerTest, BarUncoversItsPictureFromTheMidpointWithoutSqueezingIt) {
    struct Case {
        Point midpoint, rate;
        float percentage;
        const char* expected;
    };
    timer->setKind(ProgressTimer::Kind::bar);
    // The rate says which sides shrink, and the midpoint where the rest stays. At 62.5 with the
    // rate {1, 0}, 250 of the 400 are seen, from x 100 to 350: four red samples and one blue, at
    // full height.
    for (const Case& bar : {
             Case{{0, 0}, {1, 0}, 0, "........ ........ ........ ........"},
             Case{{0, 0}, {1, 0}, 62.5f, "rrrrb... rrrrb... rrrrb... rrrrb..."},
             Case{{1, 1}, {1, 0}, 25, "......bb ......bb ......bb ......bb"},
             Case{{1, 1}, {0, 1}, 25, "rrrrbbbb ........ ........ ........"},
             Case{{0.5f, 0.5f}, {1, 1}, 50, "........ ..rrbb.. ..rrbb.. ........"},
         }) {
        timer->setMidpoint(bar.midpoint);
        timer->setBarChangeRate(bar.rate);
        timer->setPercentage(bar.percentage);
        EXPECT_EQ(sampled(), bar.expected);
    }
}

} // namespace
