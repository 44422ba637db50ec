/*
 * Opens an alert on a layer that writes down the answers it gets, then taps its buttons and checks
 * when and how often it answers. An answer comes a frame after the tap, so the tests look at the
 * list on both sides of a pass. The rest covers layout, missing pictures and touches beside the
 * alert.
 */
#include "Classes/toolkit/AlertView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "tests/support/GlTest.h"

namespace {

using namespace engine;
using testing::ElementsAre;

// The target of both callbacks. It is white, so that a pixel the alert leaves uncovered can be
// told by its colour.
struct Asker : ColorLayer {
    Asker() : ColorLayer({255, 255, 255}) {}

    // The alert must hand over its target as the argument; anything else shows up in the list as a
    // wrong answer.
    void yes(Object* argument) { answers.emplace_back(argument == this ? "yes" : "wrong argument"); }
    void no(Object* /*argument*/) { answers.emplace_back("no"); }

    AlertView* ask(const char* message = "Really?") {
        AlertView* alert = AlertView::create("Quit", message, "Yes", "No", this, &Asker::yes, &Asker::no);
        add(alert);
        return alert;
    }

    Lines answers;
};

using AlertViewTest = EngineTest;

TEST_F(AlertViewTest, AButtonTellsTheTargetInTheNextFrameAndRemovesTheAlert) {
    auto* asker = add<Asker>();
    asker->ask();
    tap(centreOf(showing("alert_button2.png")));
    EXPECT_THAT(asker->answers, ElementsAre());
    pass(frameTime);
    EXPECT_THAT(asker->answers, ElementsAre("no"));
    EXPECT_EQ(first<AlertView>(), nullptr);
}

TEST_F(AlertViewTest, PressedAgainWithinAFrameItAnswersOnce) {
    auto* asker = add<Asker>();
    asker->ask("");
    // No time passes between the three taps, so the alert is still there for the later ones. Only
    // the first may count, even against the other button.
    for (const char* picture : {"alert_button1.png", "alert_button1.png", "alert_button2.png"})
        tap(centreOf(showing(picture)));
    pass(0.1);
    EXPECT_THAT(asker->answers, ElementsAre("yes"));
}

TEST_F(AlertViewTest, PopsInAtTheCentreWithItsMessageWrapped) {
    add<Asker>()->ask("Do you really want to leave this level, and lose all that you have done in it so far?");
    const Node* body = showing("alert_body.png");
    // The steps add up to 0.15, 0.25 and 0.3 seconds: the body grows past its size, shrinks below
    // it and then settles.
    for (const auto& [seconds, scale] : {std::pair{0.15, 1.1}, {0.1, 0.9}, {0.05, 1.0}}) {
        pass(seconds);
        EXPECT_NEAR(body->scale().x, scale, 1e-4);
    }
    EXPECT_EQ(centreOf(body), (Point{384, 512}));
    const Size message = all<Label>().back()->size();
    EXPECT_LT(message.width, body->size().width);
    EXPECT_GT(message.height, 60);
}

TEST_F(AlertViewTest, StillAnswersWithoutItsPictures) {
    // The game starts again on a folder without the alert's pictures. With no button picture to
    // find and tap, the callback is called directly.
    restart(scratch.path());
    auto* asker = add<Asker>();
    AlertView* alert = asker->ask();
    EXPECT_EQ(log.takeErrors().size(), 6u);
    tap({384, 512});
    engine().draw();
    alert->button1Callback(nullptr);
    pass(frameTime);
    EXPECT_THAT(asker->answers, ElementsAre("yes"));
}

using AlertBackgroundTest = GlTest;

TEST_F(AlertBackgroundTest, LiesBeyondTheWindowSoThatTouchesBesideTheBodyReachTheMenusBeneath) {
    int reached = 0;
    // A menu item as large as the canvas lies beneath the alert and counts the touches that get
    // through.
    add<Menu>(
        std::array{make<MenuItem>(MenuItem::Pictures{plainTexture(768, 1024), {}, {}}, [&](MenuItem&) { ++reached; })});
    auto* asker = add<Asker>();
    asker->ask();
    pass(0.1);
    const Sprite* background = showing("alertbg.png");
    // The background's centre is at (1152, 1536), outside the canvas of 768 by 1024, so the
    // corners stay white and the taps there reach the menu without an answer from the alert.
    EXPECT_EQ(centreOf(background), (Point{384 * 3, 512 * 3}));
    EXPECT_EQ(background->scale(), (Point{1, 1}));
    EXPECT_EQ(background->opacity(), 150);

    const Image image = look();
    for (const Point corner : {Point{0, 0}, {767, 0}, {0, 1023}, {767, 1023}}) {
        EXPECT_THAT(at(image, corner), looksLike({255, 255, 255}));
        tap(corner);
    }
    EXPECT_EQ(reached, 4);
    pass(frameTime);
    EXPECT_NE(first<AlertView>(), nullptr);
    EXPECT_THAT(asker->answers, ElementsAre());
}

} // namespace
