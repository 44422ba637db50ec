/*
 * Exercises a progress bar that picks its picture from states, each a percentage range with a
 * picture and an opacity. The first two tests look at the objects: which texture and opacity the
 * sprite carries, and who holds references. The last one renders the bar and samples a column of
 * pixels, so that filling and opacity show as brightness.
 */
#include "Classes/toolkit/QelProgressBar.h"
#include "tests/support/GlTest.h"

namespace {

using namespace engine;

using ProgressStatesTest = EngineTest;

TEST_F(ProgressStatesTest, ThePictureChangesOnLeavingItsRangeToTheLastThatHolds) {
    auto* bar = add<QelProgressTimerMulti>();
    bar->setPercentage(5);
    // The opacity keeps its low eight bits: 356 becomes 100, as the last step sees when it
    // switches back to red.
    bar->addState(0, 30, "mainRed.png", 256 + 100);
    bar->addState(20, 60, "mainBlue.png");
    bar->addState(40, 90, "Share.png");
    struct Step {
        float percentage;
        const char* picture;
        int opacity;
    };
    // Both ends of a range belong to it, so 30 stays red and 60 stays blue. At 50 blue and Share
    // both hold, and the later one wins; at 95 none holds, and Share stays.
    for (const Step& step :
         {Step{30, "mainRed.png", 255}, Step{50, "Share.png", 255}, Step{95, "Share.png", 255},
          Step{20, "mainBlue.png", 255}, Step{60, "mainBlue.png", 255}, Step{0, "mainRed.png", 100}}) {
        SCOPED_TRACE(step.percentage);
        bar->setPercentage(step.percentage);
        pass(frameTime);
        EXPECT_EQ(bar->percentage(), step.percentage);
        EXPECT_EQ(bar->sprite()->texture(), textures().get(step.picture));
        EXPECT_EQ(bar->sprite()->opacity(), step.opacity);
    }
}

TEST_F(ProgressStatesTest, ABarIsTheCallersAndFreesItsStates) {
    // Loaded before the objects are counted, since the texture outlives the bar.
    const Texture* picture = textures().get("loc.png");
    const std::size_t objects = liveObjects();
    QelProgressTimerMulti* bar = QelProgressBar::addProgressBar("loc.png", 0, 50, 25, {});
    bar->addState(50, 100, "loc.png");
    Object::releaseFrameReferences();
    EXPECT_EQ(bar->references(), 1);
    bar->release();
    EXPECT_EQ(liveObjects(), objects);
    EXPECT_EQ(picture->references(), 1);
}

using ProgressBarTest = GlTest;

TEST_F(ProgressBarTest, FillsFromTheBottomInItsStatesOpacityAndIsBlankWithoutAPicture) {
    // White, and 96 tall once it is turned.
    QelProgressTimerMulti* bar = QelProgressBar::addProgressBar("alertbg.png", 0, 50, 25, {100, 200});
    stage()->add(bar);
    bar->release();
    bar->addState(51, 80, "alertbg.png", 128);
    bar->addState(81, 100, "absent.png");
    EXPECT_EQ(log.takeErrors().size(), 1u);

    const auto column = [this] {
        const Image image = look();
        std::vector<int> levels;
        for (const float y : {150.f, 154.f, 174.f, 178.f, 222.f, 226.f})
            levels.push_back(at(image, {160, y}).red);
        return levels;
    };
    // The bar reaches from 152 to 248. A quarter of 96 is 24, which fills it up to 176; at 75 it
    // is 72, up to 224.
    EXPECT_THAT(column(), testing::ElementsAre(0, 255, 255, 0, 0, 0));
    bar->setPercentage(75);
    EXPECT_THAT(column(), testing::ElementsAre(0, 128, 128, 128, 128, 0));
    bar->setPercentage(90);
    EXPECT_THAT(column(), testing::Each(0));
}

} // namespace
