/*
 * Plays short stories of scenes, touches, keys and message boxes through the engine, and checks
 * what was heard and how long each scene ran. Listeners write to one shared list, so its order is
 * the order of dispatch across all of them. A change of scene asked for between frames takes
 * effect in a later frame, which is why the tests let time pass, if only 0 seconds, before they
 * look at its outcome.
 */
#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MessageBox.h"
#include "engine/scene/Transitions.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

// Notes what it hears under its name, and claims every touch.
struct Listener : Layer {
    // The list is held by reference and has to outlive the listener. Without a rule it hears
    // touches too, but after those that have one.
    Listener(Lines& heard, std::string name, std::optional<ClaimRule> rule = {})
        : heard(heard), name(std::move(name)), rule(rule) {
        setTouchEnabled(true);
        setBackKeyEnabled(true);
    }

    // Asked for again after the listener was added, so a test can change the rule in place and see
    // it obeyed at the next touch.
    std::optional<ClaimRule> claimRule() const override { return rule; }
    bool touchBegan(const Touch& /*touch*/) override {
        heard.push_back(name + " began");
        if (whenTouched)
            whenTouched();
        return true;
    }
    void touchEnded(const Touch& /*touch*/) override { heard.push_back(name + " ended"); }
    void touchCancelled(const Touch& /*touch*/) override { heard.push_back(name + " cancelled"); }
    void backKeyPressed() override { heard.push_back(name + " back"); }

    Lines& heard;
    std::string name;
    std::optional<ClaimRule> rule;
    std::function<void()> whenTouched;
};

class SceneTest : public EngineTest {
protected:
    // A scene that listens, and whose x counts the seconds for which it has run.
    Scene* clockScene(const std::string& name) {
        auto* scene = make<Scene>();
        scene->add(make<Listener>(heard, name));
        // At one unit a second, x is the scene's running time, and stands still whenever the scene
        // does.
        scene->timeline().run(actions::forever(actions::moveBy(1, {1, 0})));
        return scene;
    }

    Lines takeHeard() { return std::exchange(heard, {}); }

    Lines heard;
};

TEST_F(SceneTest, TheLastReplacementWinsBetweenFramesAndTheOthersAreFreed) {
    const Scene* old = present(clockScene("old"));
    pass(0);
    // Counted with the old scene alone. The new one is built of as many objects, so an equal count
    // after the frame means that both the old scene and the one that never ran are gone.
    const std::size_t objects = liveObjects();
    director().replace(clockScene("never"), transitions::crossFade, 1);
    director().replace(clockScene("new"));
    EXPECT_EQ(director().runningScene(), old);
    pass(0);
    EXPECT_EQ(liveObjects(), objects);
    engine().input.backKey();
    EXPECT_THAT(heard, ElementsAre("new back"));
}

TEST_F(SceneTest, InATransitionBothScenesRunDeafAndItMayBeBrokenOff) {
    const Ref<Scene> first = present(clockScene("first"));
    const Ref<Scene> second = clockScene("second");
    director().replace(second.get(), transitions::crossFade, 1);
    pass(0.5);
    tap({1, 1});
    engine().input.backKey();
    EXPECT_THAT(heard, IsEmpty());

    director().replace(clockScene("third"), transitions::crossFade, 1);
    pass(3);
    // The first scene ran for the 0.5 s before its transition was broken off. The second ran for
    // those and for the 1 s of the next transition, in which it was the one that left: 1.5 in all.
    EXPECT_NEAR(first->position().x, 0.5, 1e-4);
    EXPECT_NEAR(second->position().x, 1.5, 1e-4);
    EXPECT_EQ(first->references() + second->references(), 2) << "held by this test alone";
    tap({1, 1});
    EXPECT_THAT(heard, ElementsAre("third began", "third ended"));
}

TEST_F(SceneTest, ASuspendedOrPausedSceneStandsStillAndPoppingTheLastEndsTheGame) {
    const Scene* root = present(clockScene("root"));
    for (const char* name : {"second", "third", "fourth"}) {
        director().push(clockScene(name));
        pass(0.2);
    }
    director().pop();
    pass(0.2);
    engine().input.backKey();
    EXPECT_THAT(heard, ElementsAre("third back"));

    director().popToRoot();
    pass(0.3);
    director().setPaused(true);
    pass(1);
    director().setPaused(false);
    pass(0.2);
    // 0.3 s before the pause and 0.2 s after it; neither the paused second nor the time under the
    // pushed scenes counts.
    EXPECT_NEAR(root->position().x, 0.5, 1e-4);

    EXPECT_FALSE(director().ended());
    director().pop();
    pass(0.1);
    EXPECT_TRUE(director().ended());
}

// The lower number hears a touch first, whatever the order of adding: -5, 0, 5, and then the
// listener without a rule. One that swallows keeps the touch from all after it, its end included,
// but not from those before it.
TEST_F(SceneTest, ClaimersComeFirstByPriorityAndMaySwallow) {
    add<Listener>(heard, "all");
    add<Listener>(heard, "late", ClaimRule{5, false});
    auto* middle = add<Listener>(heard, "middle", ClaimRule{0, false});
    add<Listener>(heard, "early", ClaimRule{-5, false});
    press({1, 1});
    EXPECT_THAT(takeHeard(), ElementsAre("early began", "middle began", "late began", "all began"));
    lift({1, 1});
    EXPECT_THAT(takeHeard(), ElementsAre("early ended", "middle ended", "late ended", "all ended"));

    middle->rule->swallows = true;
    tap({1, 1});
    EXPECT_THAT(takeHeard(), ElementsAre("early began", "middle began", "early ended", "middle ended"));
}

TEST_F(SceneTest, HandlersMayComeAndGoDuringADispatchAndNoClaimIsLeftOpen) {
    auto* removed = add<Listener>(heard, "removed", ClaimRule{1});
    auto* switchedOff = add<Listener>(heard, "switched off");
    auto* meddler = add<Listener>(heard, "meddler", ClaimRule{0});
    // Run from within the meddler's own handler, it removes the meddler too, so that listener has
    // to outlive the call under way. The one added meanwhile does not hear this touch, though it
    // hears the next.
    meddler->whenTouched = [&] {
        removed->removeFromParent();
        switchedOff->setTouchEnabled(false);
        add<Listener>(heard, "added", ClaimRule{2});
        meddler->removeFromParent();
    };
    press({1, 1});
    pass(0);
    lift({1, 1});
    // The claim of a listener that has gone is closed by a cancel, so the lift that follows finds
    // nobody to tell.
    EXPECT_THAT(takeHeard(), ElementsAre("meddler began", "meddler cancelled"));

    press({1, 1});
    director().push(make<Scene>());
    pass(0);
    EXPECT_THAT(takeHeard(), ElementsAre("added began", "added cancelled"));
}

TEST_F(SceneTest, TheBackKeyReachesAParentBeforeItsChild) {
    add<Listener>(heard, "parent")->add(make<Listener>(heard, "child"), -1);
    engine().input.backKey();
    EXPECT_THAT(heard, ElementsAre("parent back", "child back"));
}

TEST_F(SceneTest, AMenuActivatesOnReleaseOnlyWhatCanBeHit) {
    int activations = 0;
    auto* item = make<MenuItem>(MenuItem::Pictures{plainTexture(100, 50), {}, {}}, [&](MenuItem&) { ++activations; });
    auto* holder = add<Layer>();
    holder->add(make<Menu>(std::span(&item, 1)));
    const Point centre{384, 512};

    // The item is 100 by 50 about the centre, so this is its very corner, which still counts as a
    // hit.
    press(centre + Point{50, 25});
    press(centre, 1);
    lift(centre, 1);
    EXPECT_TRUE(item->selected()) << "a second finger changes nothing";
    drag({0, 0});
    EXPECT_FALSE(item->selected());
    drag(centre);
    lift(centre);
    EXPECT_EQ(activations, 1);

    press(centre);
    cancel();
    // One unit past the half width of 50. From here each tap has a single reason to miss, as the
    // one before is undone first.
    tap(centre + Point{51, 0});
    holder->setScale({0, 0});
    tap(centre);
    holder->setScale({1, 1});
    holder->setVisible(false);
    tap(centre);
    holder->setVisible(true);
    item->setEnabled(false);
    tap(centre);
    EXPECT_EQ(activations, 1);
}

TEST_F(SceneTest, MessageBoxesTakeTurnsAndKeepOnlyTheirOwnTouches) {
    add<Listener>(heard, "game");
    showMessageBox("first", "title");
    showMessageBox("second", "title");
    pass(1);
    tap({384, 950});
    EXPECT_THAT(heard, IsEmpty());
    tap({384, 500});
    EXPECT_THAT(heard, ElementsAre("game began", "game ended"));
    pass(1);
    EXPECT_EQ(director().overlay().children().size(), 1u);
    // The second box is left untapped and goes by itself within this time.
    pass(7);
    EXPECT_THAT(director().overlay().children(), IsEmpty());
}

// Tapping each card away shows the next: the message on show, then those that wait, in their order.
TEST_F(SceneTest, MessagesWaitInTheirOrderAndAFloodKeepsTheLatest) {
    const auto shownInTurn = [this] {
        Lines shown;
        // The second that passes before each look gives a card tapped away time to go and the next
        // time to come.
        for (Node& overlay = director().overlay(); pass(1), !overlay.children().empty();) {
            const auto& card = overlay.children().front()->children();
            // The cast is unchecked: it relies on the message's label being the last child of its
            // card.
            shown.push_back(static_cast<const Label&>(*card.back()).text());
            tap({384, 950});
        }
        return shown;
    };
    present(make<Scene>());
    for (const char* text : {"first", "second", "second", "first", "second"})
        showMessageBox(text, "title");
    showMessageBox("second", "another title");
    EXPECT_THAT(log.takeErrors(), IsEmpty());
    // A message equal to the one just before it is dropped, but the same text under another title
    // is kept. One is on show and four wait, which is the most that may, so nothing is logged.
    EXPECT_THAT(shownInTurn(), ElementsAre("first", "second", "first", "second", "second"));

    for (const char* text : {"1", "2", "3", "4", "5", "6", "7", "8"})
        showMessageBox(text, "title");
    EXPECT_THAT(log.takeErrors(), ElementsAre("Messages come faster than they can be read: only the latest 4 wait to "
                                              "be shown"));
    EXPECT_EQ(director().overlay().children().size(), 1 + mostMessagesWaiting);
    // 1 is on show and 2 to 5 wait; then 6, 7 and 8 push out 2, 3 and 4. The three losses share
    // one line in the log.
    EXPECT_THAT(shownInTurn(), ElementsAre("1", "5", "6", "7", "8"));
    for (const char* text : {"1", "2", "3", "4", "5", "6"})
        showMessageBox(text, "title");
    EXPECT_THAT(log.takeErrors(), testing::SizeIs(1)) << "a new flood";
}

// What is left for the next frame, asked for before or during a frame's advance, runs in the next one, in order.
TEST_F(SceneTest, WhatIsLeftForTheNextFrameRunsInItInOrder) {
    Lines ran;
    const auto note = [&ran](const char* call) { return [&ran, call] { ran.emplace_back(call); }; };
    engine().inNextFrame([&] {
        ran.emplace_back("first");
        engine().inNextFrame(note("third"));
    });
    engine().inNextFrame(note("second"));
    // The first advance runs nothing, as what was left before it waits for the one after. "third"
    // is asked for during the second advance, and so misses it.
    for (const Lines& expected : {Lines{}, Lines{"first", "second"}, Lines{"first", "second", "third"}}) {
        engine().advance(frameTime);
        EXPECT_EQ(ran, expected);
    }
}

} // namespace
