/*
 * Checks a level's behaviour over time: when a tapped car drives, turns and changes its depth,
 * when the tap lock opens, and how a win, the home button and the back key lead to another screen.
 * The tests open a level, let simulated time pass in chosen steps and compare what is shown and
 * heard. Taking the sounds also clears them, so a check covers just what came since the one
 * before. Solving returns right after the winning tap, and the times that follow count from there.
 */
#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/levelcomplated.h"
#include "Classes/shell/AndroidJNI.h"
#include "engine/core/Noise.h"
#include "tests/support/GameTest.h"

namespace {

using engine::Point;
using testing::ElementsAre;
using testing::IsEmpty;
using enum board::Car;

class LevelSceneTest : public GameTest {
protected:
    // In the order blue, red, orange, pink, green.
    template <class Read>
    auto ofCars(Read read) {
        std::vector<std::invoke_result_t<Read, QelImage&>> values;
        values.reserve(board::cars.size());
        for (const board::Car car : board::cars)
            values.push_back(std::invoke(read, first<LevelScene>()->picture(car)));
        return values;
    }
    auto angles() { return ofCars(&QelImage::rotation); }
};

TEST_F(LevelSceneTest, AMoveKeepsItsTimeline) {
    const LevelScene& level = *openLevel(1);
    EXPECT_EQ(reply, 1);
    EXPECT_THAT(angles(), ElementsAre(0, -50, 0, 0, 55));

    press({140, 400});
    EXPECT_THAT(takeHeard(), ElementsAre("Button.mp3"));
    lift({700, 50}); // the tap is red's, wherever it ends
    EXPECT_THAT(takeHeard(), ElementsAre("car.mp3"));
    EXPECT_THAT(ofCars(&QelImage::z), ElementsAre(5, 2, 5, 5, 5));

    // Halfway through the one-second drive from (140, 400) to (384, 250): 140 + 122 = 262 and 400
    // - 75 = 325.
    pass(0.5);
    EXPECT_EQ(level.picture(red).position(), (Point{262, 325}));
    pass(0.5);
    EXPECT_EQ(level.picture(red).position(), (Point{384, 250}));
    EXPECT_THAT(angles(), ElementsAre(0, testing::FloatEq(-50), 0, 0, testing::FloatEq(55)));
    // The facings unwind in the half second after the drive: at its middle, -50 has come to -25
    // and 55 to 27.5.
    pass(0.25);
    EXPECT_THAT(angles(), ElementsAre(0, -25, 0, 0, 27.5));
    pass(0.25);
    EXPECT_THAT(angles(), testing::Each(0));
    pass(0.2 - frameTime);
    EXPECT_EQ(level.picture(red).z(), 2);
    pass(frameTime);
    EXPECT_THAT(ofCars(&QelImage::z), testing::Each(5));
    EXPECT_THAT(angles(), testing::Each(0));
    pass(0.2);
    EXPECT_THAT(angles(), ElementsAre(60, 125, 0, 0, 0));

    // The passes since the lift now add up to 2.1 s less one frame. The lock still swallows a tap
    // without even a click, and one frame later takes the same tap.
    pass(0.2 - frameTime);
    tapCar(blue);
    EXPECT_THAT(takeHeard(), IsEmpty());
    pass(frameTime);
    tapCar(blue);
    EXPECT_THAT(takeHeard(), ElementsAre("Button.mp3", "car.mp3"));
}

TEST_F(LevelSceneTest, ATapThatMovesNothingCostsTheLockButATouchBesideTheCarsDoesNot) {
    openLevel(1);
    tap({384, 520});
    EXPECT_THAT(takeHeard(), IsEmpty());
    tapCar(blue);
    pass(2);
    tapCar(red);
    // The one click is blue's. Had the touch beside the cars taken the lock, blue would have been
    // silent; had blue's vain tap not taken it, red would have added its own sounds 2 s later.
    EXPECT_THAT(takeHeard(), ElementsAre("Button.mp3"));
}

TEST_F(LevelSceneTest, AWinKeepsItsTimelineAndTouchStaysOff) {
    openLevel(1);
    solve();
    EXPECT_THAT(takeHeard(), ElementsAre("Button.mp3", "car.mp3"));
    // The win comes 0.98 s after the tap, the praise 1 s after the win and the next screen 1.5 s
    // after the praise; steps of 0.01 s pin each of them down.
    pass(0.97, 0.01);
    EXPECT_EQ(checkscreen, 0);
    pass(0.01); // the last car is within five points of its goal
    EXPECT_EQ(checkscreen, 2);
    EXPECT_THAT(takeHeard(), ElementsAre("Level Complete.mp3"));
    EXPECT_EQ(first<engine::ParticleSystem>()->z(), 10);

    pass(0.99, 0.01);
    EXPECT_THAT(takeHeard(), IsEmpty());
    pass(0.01);
    EXPECT_THAT(takeHeard(), ElementsAre("Outstanding performance.m4a"));
    pass(1.49, 0.01);
    EXPECT_THAT(angles(), ElementsAre(-50, 0, 0, 55, 0));
    tapCar(blue);
    EXPECT_THAT(takeHeard(), IsEmpty()) << "the winning tap's lock would have opened by now";
    EXPECT_TRUE(isOn<LevelScene>());
    pass(0.02, 0.01);
    EXPECT_TRUE(isOn<levelcomplated>());
    EXPECT_THAT(takeHeard(), IsEmpty()) << "the change of screen stops no sound";
}

TEST_F(LevelSceneTest, TheSameTapsLeaveTheSameBoardAtAnyFrameTimes) {
    engine::Noise noise(7, 0);
    // The last clock makes one frame in ten up to 6 s long, more than a whole lock, so that a
    // drive and its turns can fall into a single step.
    const std::vector<std::function<double()>> clocks{
        [] { return 1.0 / 15; }, [] { return 1.0 / 60; }, [] { return 1.0 / 240; },
        [&] { return noise.between(0, noise.below(10) == 0 ? 6 : 0.05f); }};
    for (const auto& clock : clocks) {
        const LevelScene& level = *openLevel(1);
        for (const board::Car car : {pink, orange, green, green, blue, red, orange, blue, pink}) {
            tapCar(car); // in the very first frame that takes it
            while (!level.touchEnabled())
                engine().advance(clock());
        }
        EXPECT_THAT(ofCars(&QelImage::position),
                    ElementsAre(Point{140, 400}, Point{140, 680}, Point{384, 800}, Point{384, 250}, Point{620, 400}));
        EXPECT_THAT(angles(), ElementsAre(-120, 0, -55, 0, 180));
    }
}

TEST_F(LevelSceneTest, ATapDuringTheFirstTurnPassStrandsNoCar) {
    present(sceneOfLevel(1));
    pass(0.1);
    tapCar(pink);
    pass(board::tapLockTime);
    // Pink faces 0 in the opened level, so its 180 shows that the early tap was taken.
    EXPECT_THAT(angles(), ElementsAre(125, 0, -120, 180, 0));
}

TEST_F(LevelSceneTest, CarsAreHitWhereTheyAreDrawnUnderASqueeze) {
    openLevel(1);
    tapCar(pink);
    AndroidJNI::ScaleMyView("70");
    pass(board::tapLockTime);
    takeHeard();
    tap({384, 250});
    EXPECT_THAT(takeHeard(), IsEmpty());
    // The squeeze pulls towards y 1024: the car standing at 250 is drawn at 1024 - 774 * 0.72 =
    // 466.72, and a tap has to find it there.
    tap({384, 1024 - (1024 - 250) * 0.72f});
    EXPECT_THAT(takeHeard(), ElementsAre("Button.mp3", "car.mp3"));
}

TEST_F(LevelSceneTest, OnlyLaterLevelsHideThePromotionThemselves) {
    sceneOfLevel(1);
    EXPECT_THAT(takeCalls(), ElementsAre("hideMore", "mainScreenFalse"));
    sceneOfLevel(2);
    EXPECT_THAT(takeCalls(), ElementsAre("hideMore", "mainScreenFalse", "hideMore", "mainScreenFalse"));
}

TEST_F(LevelSceneTest, TheHomeButtonLeavesOnceHalfASecondAfterItsFirstTap) {
    openLevel(1);
    tapCar(red);
    takeHeard();
    tapPicture("Setting_home.png");
    pass(0.4);
    // The second tap clicks, but neither starts the half second anew nor brings a second title.
    tapPicture("Setting_home.png");
    pass(0.1);
    EXPECT_THAT(takeHeard(), ElementsAre("play button.mp3", "play button.mp3", "velmora.mp3"));
    pass(0.2);
    EXPECT_TRUE(isOn<HelloWorld>());
    pass(1);
    EXPECT_THAT(takeHeard(), IsEmpty());
}

TEST_F(LevelSceneTest, TheBackKeyBuildsTwoTitlesAndKeepsOne) {
    open<HelloWorld>(HelloWorld::scene());
    openLevel(1);
    open<HelloWorld>(HelloWorld::scene());
    // Counted on a title reached from a level, as the last one is, so that equal counts mean the
    // extra title is gone.
    const std::size_t withOneTitle = engine::liveObjects();
    openLevel(1);
    engine().input.backKey();
    pass(1.1);
    EXPECT_TRUE(isOn<HelloWorld>());
    EXPECT_THAT(takeHeard(), ElementsAre("velmora.mp3", "velmora.mp3"));
    EXPECT_THAT(takeCalls(), ElementsAre("showMore", "mainScreenTrue", "showMore", "mainScreenTrue"));
    EXPECT_EQ(engine::liveObjects(), withOneTitle);
}

// The title that the home button brings moves in over the level while the level-complete screen falls due; the level
// that it leaves does not bring that screen after all.
TEST_F(LevelSceneTest, HomeJustBeforeTheLevelCompleteScreenGoesHome) {
    // The level-complete screen is due 2.5 s after the win and home takes 0.5 s, so the title sets
    // out 2.3 to 2.49 s after the win, just ahead of that screen.
    for (const double afterWin : {1.8, 1.85, 1.9, 1.95, 1.99}) {
        // Still holds the last round's win, which would end the wait below at once.
        checkscreen = 0;
        openLevel(1);
        solve();
        while (checkscreen == 0)
            pass(0.01, 0.01);
        pass(afterWin);
        tapPicture("Setting_home.png");
        pass(1.5);
        EXPECT_TRUE(isOn<HelloWorld>()) << afterWin << " s after the win";
    }
}

TEST_F(LevelSceneTest, HomeAndAWinMayFallIntoEachOtherAndLeaveOneWorkingScreen) {
    for (int frames = 160; frames < 190; ++frames) {
        openLevel(1);
        solve();
        pass(frames * frameTime);
        tap({130, 950});
        pass(2, coarse);
        // Unequal means that exactly one of the two screens is up; its own button must then lead
        // to a level.
        ASSERT_NE(isOn<HelloWorld>(), isOn<levelcomplated>()) << frames;
        tapPicture(isOn<HelloWorld>() ? "mainplay.png" : "Setting_next.png");
        pass(0.6, coarse);
        EXPECT_TRUE(isOn<LevelScene>()) << frames;
    }
}

} // namespace
