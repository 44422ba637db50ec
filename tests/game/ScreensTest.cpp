/*
 * Plays through the splash, title, help and level-complete screens as a player would and checks
 * what follows. A test puts a scene on the stage, sends touches or the back key, lets game time
 * pass, and then looks at the scene that is on, the pictures shown, the sounds heard and the calls
 * made to the host. Reading the sounds or calls also empties them, so an expectation covers what
 * happened since the last reading, and the order of the steps matters. Tests that compare pixels
 * use the fixture that draws.
 */
#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/SplashActivity.h"
#include "Classes/screens/help.h"
#include "Classes/screens/levelcomplated.h"
#include "Classes/shell/AndroidJNI.h"
#include "tests/support/GameTest.h"

namespace {

using engine::Point;
using testing::ElementsAre;
using testing::IsEmpty;

using ScreensTest = GameTest;
using DrawnScreensTest = GlGameTest;

// The place of the release decides, not that of the press: a press on the picture that is lifted
// at {10, 10} does nothing, and neither do five seconds of waiting. The back key leaves the splash
// on and makes one call.
TEST_F(ScreensTest, TheSplashWaitsForAReleaseOnItsPlayPicture) {
    launch();
    takeCalls();
    press({398, 236});
    lift({10, 10});
    engine().input.backKey();
    pass(5);
    EXPECT_TRUE(isOn<SplashActivity>());
    EXPECT_THAT(takeCalls(), ElementsAre("getInstance"));

    // The opposite gesture, pressed off the picture and lifted exactly on its right edge, which
    // counts as inside.
    press({10, 10});
    lift({showing("play_portrait.png")->bounds().right(), 236});
    pass(0);
    EXPECT_TRUE(isOn<HelloWorld>());
    EXPECT_THAT(takeHeard(), ElementsAre("loop BG.mp3", "velmora.mp3"));
    EXPECT_EQ(audio.musicVolume(), 0.2f);
    // The title makes the first two calls as it opens, and the back key adds getInstance.
    engine().input.backKey();
    EXPECT_THAT(takeCalls(), ElementsAre("showMore", "mainScreenTrue", "getInstance"));
}

// As when a stall heaps them into one frame.
TEST_F(ScreensTest, QuickTapsOnTheSplashBuildOneTitle) {
    launch();
    takeCalls();
    // The scene changes in the frame that follows, so all ten taps still meet the splash. A second
    // title would show up as another jingle and another pair of calls.
    for (int taps = 0; taps < 10; ++taps)
        tap({398, 236});
    pass(0);
    EXPECT_TRUE(isOn<HelloWorld>());
    EXPECT_THAT(takeHeard(), ElementsAre("loop BG.mp3", "velmora.mp3"));
    EXPECT_THAT(takeCalls(), ElementsAre("showMore", "mainScreenTrue"));
}

// The passes add up, so each check has its own moment: 1, 2, 3.9, 5.95, 6.2 and 18 seconds after
// the start. Changing one pass shifts all the later checks.
TEST_F(ScreensTest, TheTitleAssemblesInASecondAndKeepsMoving) {
    present(HelloWorld::scene());
    EXPECT_EQ(centreOf(showing("maintitle.png")), (Point{1500, 700}));
    pass(1);
    const auto isAt = [&](const char* file, Point place) { return length(centreOf(showing(file)) - place) < 0.01f; };
    EXPECT_TRUE(isAt("maintitle.png", {384, 700}));
    EXPECT_TRUE(isAt("mainsoundon.png", {650, 300}));
    EXPECT_TRUE(isAt("mainHelp.png", {520, 150}));
    pass(1);
    EXPECT_FLOAT_EQ(showing("mainHelp.png")->scale().x, 0.8f);
    pass(1.9);
    EXPECT_FLOAT_EQ(showing("mainplay.png")->scale().x, 0.9f);
    pass(2.05);
    EXPECT_NEAR(showing("mainplay.png")->rotation(), 180, 0.01);
    pass(0.25);
    EXPECT_FLOAT_EQ(showing("maintitle.png")->scale().x, 0.9f);
    // 6.2 + 8.8 makes 15 s, the end of the first crossing. The 3 s after it are a fifth of a
    // second crossing that also lasts 15 s.
    pass(8.8 + 3);
    EXPECT_TRUE(isAt("maincloud1.png", {20, 750})) << "a fifth of the way through its second crossing";
}

TEST_F(ScreensTest, TheJingleReplaysAtMostOncePerLockPeriod) {
    open<HelloWorld>(HelloWorld::scene());
    // True if the tap gave the jingle and no other sound. Each call empties the list, so an answer
    // does not depend on the taps before it.
    const auto replays = [&](double wait, Point where) {
        pass(wait);
        tap(where);
        return takeHeard() == Lines{"velmora.mp3"};
    };
    // This tap comes too early to replay anything, but the title remembers it, which is why {10,
    // 10} works later.
    EXPECT_FALSE(replays(0, {384, 700}));
    EXPECT_FALSE(replays(1.8, {10, 10}));
    EXPECT_TRUE(replays(0.1, {10, 10})) << "at 3 s, and anywhere once the title has been touched";
    // A replay starts the lock again: 1.9 s after it a tap is still ignored, at 2 s it is heard.
    EXPECT_FALSE(replays(1.9, {384, 700}));
    EXPECT_TRUE(replays(0.1, {384, 700}));

    // A new title has not been touched yet, so a tap beside the name stays silent even though the
    // lock has long run out.
    open<HelloWorld>(HelloWorld::scene());
    EXPECT_FALSE(replays(3, {10, 10}));
    // After the squeeze the name is drawn elsewhere, so its old place misses and its present
    // centre hits.
    stage()->setScale({1, 0.2f});
    EXPECT_FALSE(replays(0, {384, 700}));
    EXPECT_TRUE(replays(0, centreOf(showing("maintitle.png"))));
}

TEST_F(ScreensTest, TheSoundSwitchOutlivesTheTitleAndSuppressesOnlyTheHelpClick) {
    open<HelloWorld>(HelloWorld::scene());
    tapPicture("mainsoundon.png");
    // In both variables 1 stands for muted, and 0 for sound.
    EXPECT_EQ(std::tuple(soundon, tempsound, audio.musicVolume(), audio.effectsVolume()), std::tuple(1, 1, 0, 0));
    EXPECT_NE(showing("mainsoundof.png"), nullptr);

    tapPicture("mainHelp.png");
    pass(0.5);
    tapPicture("shareback.png");
    // The new title needs its first second to bring the switch into place.
    pass(1.1);
    // One click for two taps: the help picture was silent, while the back picture of the help
    // screen clicked in spite of the mute. The jingle is started by the new title.
    EXPECT_THAT(takeHeard(), ElementsAre("play button.mp3", "velmora.mp3"));

    tapPicture("mainsoundof.png");
    // The effects are stopped before the click starts, so the click is not cut off by its own
    // switch. Music returns at 0.5, not at the 0.2 it has when the title follows the splash.
    EXPECT_THAT(takeHeard(), ElementsAre("stop effects", "play button.mp3"));
    EXPECT_EQ(std::tuple(soundon, tempsound, audio.musicVolume(), audio.effectsVolume()), std::tuple(0, 0, 0.5f, 1));
    EXPECT_NE(showing("mainsoundon.png"), nullptr);
}

TEST_F(ScreensTest, HelpReturnsForATouchThatBeganOnItsBackPictureAsDrawn) {
    open<help>(help::scene());
    stage()->setScale({1, 0.5f});
    // Here the press decides, unlike on the splash: this one misses the squeezed picture, so
    // lifting on it does nothing, while the next begins on it and may end anywhere.
    press({650, 900});
    lift(centreOf(showing("shareback.png")));
    EXPECT_THAT(takeHeard(), IsEmpty());
    press(centreOf(showing("shareback.png")));
    lift({10, 10});
    EXPECT_THAT(takeHeard(), ElementsAre("play button.mp3", "velmora.mp3"));
    // The jingle is already heard at the release, but the title takes the stage half a second
    // later, to the frame.
    pass(0.5 - frameTime);
    EXPECT_FALSE(isOn<HelloWorld>());
    pass(frameTime);
    EXPECT_TRUE(isOn<HelloWorld>());
}

TEST_F(ScreensTest, TheBackKeyLeavesHelpAndLevelCompleteAtOnceWithoutAClick) {
    for (const auto scene : {help::scene, levelcomplated::scene}) {
        open<engine::Layer>(scene());
        engine().input.backKey();
        pass(0);
        EXPECT_TRUE(isOn<HelloWorld>());
        EXPECT_THAT(takeHeard(), ElementsAre("velmora.mp3"));
    }
}

TEST_F(ScreensTest, LevelCompletePopsInAndLeadsOnlyToLevelsThatExist) {
    checkscreen = 1;
    present(levelcomplated::scene());
    EXPECT_THAT(takeCalls(), ElementsAre("showInterstitialAd"));
    tap({384, 512});
    pass(0.1);
    // Halfway through the 0.2 s pop: from the middle of the canvas, {384, 512}, to {480, 412},
    // where the picture is tapped next.
    EXPECT_EQ(centreOf(showing("Setting_next.png")), (Point{432, 462}));
    pass(0.1);
    tap({480, 412});
    // With checkscreen at 1 the tap clicks but opens nothing, and a full second is more than the
    // 0.2 s that going home takes.
    pass(1);
    EXPECT_TRUE(isOn<levelcomplated>());
    EXPECT_THAT(takeHeard(), ElementsAre("play button.mp3"));
    tap({280, 412});
    pass(0.2);
    EXPECT_TRUE(isOn<HelloWorld>());
}

TEST_F(ScreensTest, EachLanguageHasItsTextsAndTheyFitTheCanvas) {
    // Portuguese has no texts or picture of its own here and gets the English ones.
    const std::vector<std::array<const char*, 4>> cases{
        {"en", "maintitle.png", "it's own parking zone.", "Level Completed"},
        {"pt", "maintitle.png", "it's own parking zone.", "Level Completed"},
        {"es", "Spanish.png", "es zona de aparcamiento propio.", "nivel completado"},
        {"ru", "Russian.png", "свой собственный зоны парковки.", "завершено уровень"},
        {"ja", "Japanese.png", "それは自身のパーキングゾーンです。", "レベル完成"},
    };
    for (const auto& [code, picture, lineTwo, caption] : cases) {
        host.languageCode = code;
        present(HelloWorld::scene());
        ASSERT_NE(showing(picture), nullptr) << code;
        // A translated picture must be shown at its own size, not stretched to that of another
        // language.
        EXPECT_EQ(showing(picture)->texture()->size(), showing(picture)->size());
        for (const auto& [scene, text] :
             {std::pair(&help::scene, lineTwo), std::pair(&levelcomplated::scene, caption)}) {
            present(scene());
            EXPECT_EQ(all<engine::Label>().back()->text(), text);
            // The canvas is 768 wide, so 740 leaves a margin. The lower bound catches a label that
            // came out empty or nearly so.
            for (const engine::Label* label : all<engine::Label>())
                EXPECT_THAT(label->size().width, testing::AllOf(testing::Gt(250), testing::Lt(740))) << label->text();
        }
    }
}

// A font without the characters would draw the same box for both of a pair, so equal pixels mean a
// missing glyph.
TEST_F(ScreensTest, EveryCharacterGetsItsOwnGlyphAndNotAMissingGlyphBox) {
    for (const auto& [one, other] : {std::pair("ж", "щ"), std::pair("完", "車"), std::pair("ñ", "ó")})
        for (const char* face : {"quarnet", roundedFace})
            EXPECT_FALSE(engine().fonts.render(one, {face, 40}).pixels ==
                         engine().fonts.render(other, {face, 40}).pixels)
                << one;
}

TEST_F(DrawnScreensTest, TheSharedPictureIsTheUprightTitleWithoutControlsAtAnySizeOrSqueeze) {
    open<HelloWorld>(HelloWorld::scene());
    engine().setSurfaceSize({300, 200});
    AndroidJNI::ScaleMyView("80");
    pass(0.5);
    tapPicture("Share.png");
    pass(0.4);
    // The second tap comes while the first is still being dealt with and is ignored: one save, one
    // sound.
    tapPicture("Share.png");
    EXPECT_THAT(takeCalls(), ElementsAre("SaveImageAndroidJNI(Image_Save.png)"));
    EXPECT_THAT(takeHeard(), ElementsAre("touch-sound.m4a"));
    EXPECT_TRUE(showing("Share.png")->visible() && showing("mainplay.png")->visibleWithAncestors());

    const engine::Path file = scratch.path() / "Image_Save.png";
    // A PNG has 8 bytes of signature, 8 of chunk length and type, 4 each of width and height and 1
    // of bit depth before the colour type: 8 + 8 + 8 + 1 = 25.
    constexpr std::size_t colourTypeOffset = 25;
    EXPECT_EQ(engine::readFile(file, engine::sizeLimit::picture).value().at(colourTypeOffset), 2)
        << "RGB without alpha";
    const engine::Image saved = engine::loadPng(file);
    ASSERT_EQ(saved.size(), (engine::Size{768, 1024}));
    const engine::Image background = engine::loadPng(assetsFolder / "mainbg.png");
    // Where the controls stand on screen, the saved picture must show bare background.
    for (const Point control : {Point{100, 300}, Point{384, 350}, Point{650, 300}, Point{520, 150}})
        EXPECT_THAT(at(saved, control), looksLike(at(background, control)));
    EXPECT_NE(at(saved, {384, 700}), at(background, {384, 700})) << "the name is there";
}

// The host is not offered an older picture as if it were new, and is told nothing.
TEST_F(DrawnScreensTest, APictureThatCanNotBeSavedIsNotOffered) {
    open<HelloWorld>(HelloWorld::scene());
    int untold = 0;
    engine().notifications.observe(screenshotNotSavedEvent, [&] { ++untold; });
    const engine::Path file = scratch.path() / "a file";
    // A plain file in the place of a parent folder makes it impossible to create anything below
    // it.
    engine::replaceFile(file, "");
    for (const auto& [folder, failure] :
         {std::pair<std::optional<engine::Path>, const char*>(file / "velmora", "Image_Save.png"),
          std::pair<std::optional<engine::Path>, const char*>(std::nullopt, "no folder")}) {
        host.directory = folder;
        tapPicture("Share.png");
        pass(0.6);
        EXPECT_THAT(log.takeErrors(), ElementsAre(testing::HasSubstr(failure)));
        EXPECT_THAT(takeCalls(), IsEmpty());
        EXPECT_TRUE(showing("Share.png")->visible() && showing("mainplay.png")->visibleWithAncestors());
    }
    EXPECT_EQ(untold, 2);
}

// The title does not lead to the level-complete screen, so it lets go of that one's pictures, which are still shown.
TEST_F(DrawnScreensTest, TheNextScreenMovesInFromTheBottomOverOneThatStays) {
    // Going home takes 0.5 s from help and 0.2 s from level-complete, hence 0.1 and 0.04. The
    // title then covers the lowest fifth, about 205 of 1024 rows, so the point at height 100 has
    // changed and the one at 700 has not.
    for (const auto& [scene, back, fifthOfTheWay] : {std::tuple(&help::scene, "shareback.png", 0.1),
                                                     std::tuple(&levelcomplated::scene, "Setting_home.png", 0.04)}) {
        open<engine::Layer>(scene());
        const engine::Image before = look();
        tapPicture(back);
        pass(fifthOfTheWay);
        const engine::Image during = look();
        EXPECT_EQ(at(during, {100, 700}), at(before, {100, 700})) << back;
        EXPECT_NE(at(during, {384, 100}), at(before, {384, 100})) << back;
    }
}

} // namespace
