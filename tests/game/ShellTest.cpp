/*
 * Checks how the game answers the platform around it: surfaces being created, going to the
 * background, and the call-backs of AndroidJNI for banners, video ads and sharing. A call-back may
 * come from any thread and takes effect in a later frame on the game thread, so the tests let time
 * pass between a report and its check. A banner report becomes a half-second squeeze of the
 * running scene and a saved ratio, while video reports become message boxes. Results are read from
 * the scene, the host's store and the log.
 */
#include "Classes/screens/SplashActivity.h"
#include "Classes/shell/AndroidJNI.h"
#include "engine/scene/MessageBox.h"
#include "tests/support/GameTest.h"

#include <thread>

namespace {

using engine::Point;
using testing::Contains;
using testing::ElementsAre;
using testing::Pair;

using ShellTest = GameTest;

TEST_F(ShellTest, TheFirstSurfaceLaunchesAndLaterOnesOnlyRestore) {
    // A ratio left from an earlier run, which the launch must overwrite with 1.
    host.store.values = {{"Scale_Ratio", "0.5"}};
    host.hasJavaPart = false;
    int restored = 0;
    engine().notifications.observe("event_come_to_foreground", [&] { ++restored; });
    // Without a view, the window size checked below can come from the new surface alone. It is 768
    // by 1024 although the surface is 720 by 1280.
    engine().view = {};
    surfaceCreated({720, 1280});
    pass(0);
    EXPECT_TRUE(isOn<SplashActivity>());
    EXPECT_EQ(engine::windowSize(), (engine::Size{768, 1024}));
    EXPECT_THAT(host.store.flushed, ElementsAre(Pair("Ad_Gravity_Bottom", "true"), Pair("Scale_Ratio", "1")));
    // Both values go out in one save.
    EXPECT_EQ(host.store.saves, 1);
    EXPECT_THAT(
        takeCalls(),
        ElementsAre(testing::MatchesRegex(R"(setTrackerWithTrackingId\([A-Z]{2}-[0-9]{8}-[0-9]\))"), "hideMore"));
    EXPECT_THAT(log.takeDebug(),
                ElementsAre("D/GoogleAnalyticsJni: Failed to find static method of setTrackerWithTrackingId"));

    // The same scene object must survive the second surface. The event is counted once for two
    // surfaces, since the launching one does not send it.
    const engine::Scene* splash = stage();
    surfaceCreated({720, 1280});
    pass(0);
    EXPECT_EQ(stage(), splash);
    EXPECT_EQ(restored, 1);
    EXPECT_THAT(takeCalls(), testing::IsEmpty());
}

TEST_F(ShellTest, InTheBackgroundTimeSoundAndDrawingStop) {
    launch();
    const QelImage& car = openLevel(1)->picture(board::Car::pink);
    tapCar(board::Car::pink);
    takeHeard();
    engine().setInBackground(true);
    // Saying it twice must not pause twice: the sounds at the end hold a single pause and a single
    // resume.
    engine().setInBackground(true);
    pass(5);
    EXPECT_FALSE(engine().draw());
    // Five seconds have passed, yet the car has not left its starting place. Once back in front it
    // covers 275 in half a second, with no jump to catch up.
    EXPECT_EQ(car.position(), (Point{384, 800}));
    engine().setInBackground(false);
    pass(0.5);
    EXPECT_TRUE(engine().draw());
    EXPECT_EQ(car.position(), (Point{384, 525}));
    EXPECT_THAT(takeHeard(), ElementsAre("pause music", "pause effects", "resume music", "resume effects"));
}

TEST_F(ShellTest, ABannerReportSqueezesTheRunningScene) {
    struct Case {
        const char* text;
        float scalePixels, scale;
    };
    // The number read is kept within 0 to 100. ScalePixels is one more, and the scale is one more
    // again, over 100: "90" gives 91 and 0.92, while "101" is cut to 100 and gives 101 and 1.02.
    // Leading space, a plus sign and trailing letters are tolerated, and text without a number or
    // a null counts as 0.
    for (const Case& c :
         {Case{"90", 91, 0.92f}, Case{" +99px", 100, 1.01f}, Case{"abc", 1, 0.02f}, Case{nullptr, 1, 0.02f},
          Case{"100", 101, 1.02f}, Case{"101", 101, 1.02f}, Case{"-1", 1, 0.02f},
          Case{"99999999999999999999999", 101, 1.02f}, Case{"-4294967296", 1, 0.02f}}) {
        // A fresh scene for each case, so that a squeeze starts from full height and not from the
        // case before.
        const engine::Scene* scene = present(engine::make<engine::Scene>());
        AndroidJNI::ScaleMyView(c.text);
        pass(0.5);
        EXPECT_EQ(ScalePixels, c.scalePixels);
        EXPECT_FLOAT_EQ(scene->scale().y, c.scale);
        EXPECT_EQ(scene->scale().x, 1);
        EXPECT_EQ(scene->anchor(), (Point{0.5f, 1}));
        EXPECT_EQ(host.store.getFloat("Scale_Ratio"), scene->scale().y);
        // Nothing may be left in the store that has not been flushed.
        EXPECT_EQ(host.store.flushed, host.store.values);
    }
}

TEST_F(ShellTest, ABannerAtTheTopKeepsTheBottomEdgeAndARepeatedReportOnlySetsTheAnchor) {
    const engine::Scene* scene = stage();
    AndroidJNI::ScaleMyView("48");
    pass(0.5);
    // Emptied so that anything the repeated report writes would be seen.
    host.store.values.clear();
    AndroidJNI::ScaleMyView("48");
    pass(0);
    // (48 + 2) / 100 is half height. With the bottom edge held, the top comes down from 1024 to
    // 512; held at the top, it would have stayed at 1024.
    EXPECT_EQ(scene->toCanvas()({0, 1024}), (Point{0, 512}));
    EXPECT_EQ(scene->timeline().actionCount(), 0);
    EXPECT_TRUE(host.store.values.empty());
}

// Reports that come faster than a squeeze takes: frames of no time, as a flood gives them, or within its half second.
TEST_F(ShellTest, TheLastSqueezeWinsFromWhereverTheSceneHasGot) {
    struct Case {
        std::vector<std::pair<const char*, double>> reports; // each with the time that passes after it
        float scale;
        int squeezes;
    };
    // A report starts a squeeze if its scale differs from that of the latest one, even if that is
    // still under way: "50" twice makes one, but "3", "50", "3" makes three. "98" is full height,
    // as 98 + 2 is 100.
    for (const Case& c : {Case{{{"50", 0}, {"98", 0}}, 1, 2}, Case{{{"50", 0.25}, {"98", 0}}, 1, 2},
                          Case{{{"50", 0.25}, {"90", 0}}, 0.92f, 2}, Case{{{"50", 0.25}, {"50", 0}}, 0.52f, 1},
                          Case{{{"50", 0.5}, {"50", 0}}, 0.52f, 1}, Case{{{"3", 0}, {"50", 0}, {"3", 0}}, 0.05f, 3}}) {
        engine::Scene* scene = present(engine::make<engine::Scene>());
        const int saves = host.store.saves;
        for (const auto& [report, seconds] : c.reports) {
            AndroidJNI::ScaleMyView(report);
            // Gives each report a frame of its own, since reports that share a frame may be merged
            // into the last.
            pass(0);
            pass(seconds);
        }
        // A new squeeze replaces the one under way; two at once would pull the scene to different
        // heights.
        EXPECT_LE(scene->timeline().actionCount(), 1);
        pass(0.5);
        EXPECT_FLOAT_EQ(scene->scale().y, c.scale) << c.reports.back().first;
        EXPECT_EQ(host.store.getFloat("Scale_Ratio"), scene->scale().y);
        // Each squeeze saves once, so the saves count the squeezes.
        EXPECT_EQ(host.store.saves - saves, c.squeezes);
    }
}

TEST_F(ShellTest, AfterSqueezesInFramesOfNoTimeTheCarsAreWhereTheyWere) {
    openLevel(1);
    for (const char* report : {"3", "98"}) {
        AndroidJNI::ScaleMyView(report);
        pass(0);
    }
    pass(0.5);
    // The scene is back at full height, so the car must answer at the canvas point where it first
    // stood.
    tap({384, 800});
    EXPECT_THAT(takeHeard(), ElementsAre("Button.mp3", "car.mp3"));
}

TEST_F(ShellTest, AReportBeforeAnySceneSqueezesNothing) {
    AndroidJNI::ScaleMyView("90");
    launch();
    pass(1);
    // The report is noted as 90 + 1, but the scene launched after it keeps its full height.
    EXPECT_EQ(ScalePixels, 91);
    EXPECT_EQ(stage()->scale().y, 1);
}

TEST_F(ShellTest, CallBacksFromOtherThreadsTakeEffectOnTheGameThreadInOrder) {
    launch();
    std::atomic<int> reporting = 2;
    std::jthread banner([&] {
        for (int i = 0; i <= 90; ++i)
            AndroidJNI::ScaleMyView(std::to_string(i).c_str());
        --reporting;
    });
    std::jthread video([&] {
        AndroidJNI::isAdColonyAdAvailable();
        AndroidJNI::AdColonyVideoShown();
        AndroidJNI::saveShareCallback();
        --reporting;
    });
    while (reporting > 0)
        pass(frameTime);
    // Picks up whatever arrived after the last frame of the loop and lets the last squeeze finish.
    pass(0.5);

    EXPECT_FLOAT_EQ(stage()->scale().y, 0.92f);
    // The available report stores true and the shown report false; the second came later on the
    // same thread.
    EXPECT_THAT(host.store.flushed, Contains(Pair("isAdColonyAdAvailable", "false")));
    Lines lines = log.takeDebug();
    // The banner thread's lines fall anywhere among the others, so they are dropped. What remains
    // comes from one thread and has a fixed order.
    std::erase_if(lines, [](const std::string& line) { return line.find("Scale") != std::string::npos; });
    EXPECT_THAT(lines, ElementsAre("Message box: AdColony ad Available: AdColony ad Available",
                                   "Message box: AdColony Video Compelte: AdColony Video Compelte", "Sharing Done"));
}

// A is isAdColonyAdAvailable and S AdColonyVideoShown; a frame ends at each '|'. Of a flood the latest few are kept.
TEST_F(ShellTest, EveryVideoAdReportShowsItsOwnBoxInTheOrderOfTheCalls) {
    // A report equal to the one before it adds no box, even across frames: "AASSA" shows A, S, A
    // and "A|A" a single A. Of nine alternating reports in one frame, the last six get through.
    struct Case {
        std::string_view reports, boxes;
    };
    launch();
    for (const Case& c : {Case{"ASA", "ASA"}, Case{"AASSA", "ASA"}, Case{"AS|A", "ASA"}, Case{"A|A", "A"},
                          Case{"S|ASAS", "SASAS"}, Case{"ASASASASA", "SASASA"}}) {
        for (const char report : c.reports) {
            if (report == '|')
                pass(0);
            else
                (report == 'A' ? AndroidJNI::isAdColonyAdAvailable : AndroidJNI::AdColonyVideoShown)();
        }
        pass(0);
        std::string boxes;
        for (const std::string& line : log.takeDebug())
            if (line.starts_with("Message box: "))
                boxes += line.ends_with("Available") ? 'A' : 'S';
        // The front card alone has content; the boxes waiting behind it stay empty until their
        // turn.
        for (const auto& card : engine::director().overlay().children())
            EXPECT_EQ(card->children().empty(), card != engine::director().overlay().children().front());
        EXPECT_EQ(boxes, c.boxes) << c.reports;
        EXPECT_EQ(log.takeErrors().size(), c.boxes.size() > 1 + engine::mostMessagesWaiting ? 1u : 0u);
        EXPECT_EQ(host.store.flushed.at("isAdColonyAdAvailable"), c.reports.back() == 'A' ? "true" : "false");
        // Long enough for the boxes to go. One left over could swallow the first report of the
        // next case as a repeat.
        pass(60, coarse);
    }
}

// Under the thread sanitizer too.
TEST_F(ShellTest, AFloodFromOtherThreadsStaysBoundedAndTheLastSqueezeWins) {
    constexpr int reporters = 4;
    launch();
    const int saves = host.store.saves;
    std::atomic<int> reporting = reporters;
    std::vector<std::jthread> threads;
    threads.reserve(reporters);
    for (int thread = 0; thread < reporters; ++thread) {
        threads.emplace_back([&] {
            for (int report = 0; report < 5000; ++report) {
                AndroidJNI::ScaleMyView(std::to_string(report % 50).c_str());
                AndroidJNI::isAdColonyAdAvailable();
                AndroidJNI::AdColonyVideoShown();
                AndroidJNI::saveShareCallback();
            }
            AndroidJNI::ScaleMyView("3");
            // Every thread ends with "90", so whichever finishes last, the last report of all is
            // "90".
            AndroidJNI::ScaleMyView("90");
            --reporting;
        });
    }
    // Starts at 1 to count the frame after the loop, which takes in the reports that came after
    // the loop's last one.
    int frames = 1;
    for (; reporting > 0; ++frames) {
        pass(frameTime);
        EXPECT_LE(engine::director().overlay().children().size(), 1 + engine::mostMessagesWaiting);
    }
    pass(frameTime);

    Lines reports = log.takeDebug();
    std::erase_if(reports, [](const std::string& line) { return !line.ends_with("View Scale"); });
    // However many of the 20008 banner reports arrive within a frame, at most one is acted on, and
    // so at most one save is made.
    EXPECT_LE(std::ssize(reports), frames);
    EXPECT_EQ(reports.back(), "90 View Scale");
    EXPECT_LE(host.store.saves - saves, frames);
    // The overflow is logged once for the whole flood, not for each message dropped.
    EXPECT_THAT(log.takeErrors(), ElementsAre(testing::StartsWith("Messages come faster than they can be read")));
    pass(0.5);
    EXPECT_FLOAT_EQ(stage()->scale().y, 0.92f);
}

} // namespace
