#include "Classes/screens/SplashActivity.h"
#include "Classes/shell/AndroidJNI.h"
#include "tests/support/GameTest.h"

#include <thread>

namespace {

using engine::Point;
using testing::Contains;
using testing::ElementsAre;
using testing::Pair;

using ShellTest = GameTest;

TEST_F(ShellTest, TheFirstSurfaceLaunchesAndLaterOnesOnlyRestore) {
    host.store.values = {{"Scale_Ratio", "0.5"}};
    host.hasJavaPart = false;
    int restored = 0;
    engine().notifications.observe("event_come_to_foreground", [&] { ++restored; });
    engine().view = {};
    surfaceCreated({720, 1280});
    pass(0);
    EXPECT_TRUE(isOn<SplashActivity>());
    EXPECT_EQ(engine::windowSize(), (engine::Size{768, 1024}));
    EXPECT_THAT(host.store.flushed, ElementsAre(Pair("Ad_Gravity_Bottom", "true"), Pair("Scale_Ratio", "1")));
    EXPECT_EQ(host.store.saves, 1);
    EXPECT_THAT(
        takeCalls(),
        ElementsAre(testing::MatchesRegex(R"(setTrackerWithTrackingId\([A-Z]{2}-[0-9]{8}-[0-9]\))"), "hideMore"));
    EXPECT_THAT(log.takeDebug(),
                ElementsAre("D/GoogleAnalyticsJni: Failed to find static method of setTrackerWithTrackingId"));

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
    engine().setInBackground(true);
    pass(5);
    EXPECT_FALSE(engine().draw());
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
    for (const Case& c :
         {Case{"90", 91, 0.92f}, Case{" +99px", 100, 1.01f}, Case{"abc", 1, 0.02f}, Case{nullptr, 1, 0.02f},
          Case{"-52", -51, -0.5f}, Case{"99999999999999999999999", 2147483648.f, 21474836.f},
          Case{"-4294967296", -2147483648.f, -21474836.f}}) {
        const engine::Scene* scene = present(engine::make<engine::Scene>());
        AndroidJNI::ScaleMyView(c.text);
        pass(0.5);
        EXPECT_EQ(ScalePixels, c.scalePixels);
        EXPECT_FLOAT_EQ(scene->scale().y, c.scale);
        EXPECT_EQ(scene->scale().x, 1);
        EXPECT_EQ(scene->anchor(), (Point{0.5f, 1}));
        EXPECT_EQ(host.store.getFloat("Scale_Ratio"), scene->scale().y);
        EXPECT_EQ(host.store.flushed, host.store.values);
    }
}

TEST_F(ShellTest, ABannerAtTheTopKeepsTheBottomEdgeAndARepeatedReportOnlySetsTheAnchor) {
    const engine::Scene* scene = stage();
    AndroidJNI::ScaleMyView("48");
    pass(0.5);
    host.store.values.clear();
    AndroidJNI::ScaleMyView("-52");
    pass(0);
    EXPECT_EQ(scene->toCanvas()({0, 1024}), (Point{0, 512}));
    EXPECT_EQ(scene->timeline().actionCount(), 0);
    EXPECT_TRUE(host.store.values.empty());
}

TEST_F(ShellTest, AReportBeforeAnySceneSqueezesNothing) {
    AndroidJNI::ScaleMyView("90");
    launch();
    pass(1);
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
    pass(0.5);

    EXPECT_FLOAT_EQ(stage()->scale().y, 0.92f);
    EXPECT_THAT(host.store.flushed, Contains(Pair("isAdColonyAdAvailable", "false")));
    Lines lines = log.takeDebug();
    std::erase_if(lines, [](const std::string& line) { return line.find("Scale") != std::string::npos; });
    EXPECT_THAT(lines, ElementsAre("Message box: AdColony ad Available: AdColony ad Available",
                                   "Message box: AdColony Video Compelte: AdColony Video Compelte", "Sharing Done"));
}

TEST_F(ShellTest, WaitingCallBacksLeaveTheLatestOfEachInTheOrderOfTheLatest) {
    launch();
    const int saves = host.store.saves;
    for (int report = 0; report < 1000; ++report) {
        AndroidJNI::ScaleMyView(std::to_string(report).c_str());
        AndroidJNI::isAdColonyAdAvailable();
        AndroidJNI::AdColonyVideoShown();
        AndroidJNI::saveShareCallback();
    }
    AndroidJNI::isAdColonyAdAvailable();
    AndroidJNI::ScaleMyView("90");
    pass(0);

    Lines lines = log.takeDebug();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("Scale"); });
    EXPECT_THAT(lines, ElementsAre("Message box: AdColony Video Compelte: AdColony Video Compelte", "Sharing Done",
                                   "Message box: AdColony ad Available: AdColony ad Available", "90 View Scale"));
    EXPECT_EQ(host.store.saves, saves + 1);
    EXPECT_EQ(host.store.flushed.at("isAdColonyAdAvailable"), "true");
    EXPECT_EQ(host.store.flushed.at("Scale_Ratio"), "0.92");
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
            AndroidJNI::ScaleMyView("90");
            --reporting;
        });
    }
    int frames = 1;
    for (; reporting > 0; ++frames) {
        pass(frameTime);
        EXPECT_LE(engine::director().overlay().children().size(), 3u) << "a card on show, and one of each waiting";
    }
    pass(frameTime);

    Lines reports = log.takeDebug();
    std::erase_if(reports, [](const std::string& line) { return !line.ends_with("View Scale"); });
    EXPECT_LE(std::ssize(reports), frames);
    EXPECT_EQ(reports.back(), "90 View Scale");
    EXPECT_LE(host.store.saves - saves, frames);
    pass(0.5);
    EXPECT_FLOAT_EQ(stage()->scale().y, 0.92f);
}

} // namespace
