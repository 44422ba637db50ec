/*
 * Runs actions and scheduled calls on nodes in a test engine and checks what they leave behind:
 * positions, rotations, recorded calls and how long the director can stay quiet. Actions and
 * timers both hang on a node's timeline, and time reaches them through the frames that pass() or
 * advance() steps. Starting one therefore changes nothing by itself; a test starts it, lets time
 * pass, then looks.
 */
#include "engine/actions/Actions.h"
#include "engine/actions/Easing.h"
#include "tests/support/EngineTest.h"

#include <functional>
#include <limits>

namespace {

using namespace engine;
using namespace engine::actions;
using testing::ElementsAre;

// The span points into the braced list's own array, which lives until the end of the full
// expression that calls this, so it is valid throughout the call to sequence().
Action* chain(std::initializer_list<Action*> steps) {
    return sequence(std::span(steps.begin(), steps.size()));
}

struct Ticker : Node {
    void note(float elapsed) { calls.push_back(elapsed); }
    void noteAndRepeat(float elapsed) {
        note(elapsed);
        // Schedules itself from inside its own call, with no delay, so it relies on the timeline
        // having let go of the one-shot by then.
        timeline().schedule(&Ticker::noteAndRepeat, Timing::once(0));
    }
    // Records where the node is instead of the time, which shows whether a move took effect before
    // the timer.
    void notePosition(float /*elapsed*/) { calls.push_back(position().x); }
    void leave(float /*elapsed*/) { removeFromParent(); }

    std::vector<float> calls;
};

using ActionsTest = EngineTest;

TEST_F(ActionsTest, LandExactlyAndHandLeftoverTimeOnAtAnyFrameRate) {
    for (const double step : {1.0 / 240, 1.0 / 60, 0.0371, 0.1}) {
        Node* node = add<Node>();
        node->setRotation(0.1f);
        node->timeline().run(
            chain({moveTo(0.33f, {140.7f, 3}), repeat(moveBy(0.11f, {0, 10}), 3), rotateBy(0.3f, -55)}));
        EXPECT_EQ(node->position(), Point()) << "nothing takes effect inside the call";
        // The second term is two and a half rounds of the 0.11 s move, so y is 3 + 2.5 * 10 = 28.
        pass(0.33 + 0.275, step);
        EXPECT_NEAR(node->position().y, 28, 1e-3) << step;
        pass(0.355, step);
        // At 0.96 s the whole chain is over, and the ends are compared exactly: rounding may not
        // build up over the steps, even with a step such as 0.0371 that doesn't divide the
        // lengths.
        EXPECT_EQ(node->position(), (Point{140.7f, 33}));
        EXPECT_EQ(node->rotation(), 0.1f - 55);
        EXPECT_EQ(node->timeline().actionCount(), 0);
    }
}

TEST_F(ActionsTest, OfLengthZeroFinishAtTheFirstStepAndRepeatWithoutHanging) {
    Node* node = add<Node>();
    node->timeline().run(moveTo(0, {5, 5}));
    node->timeline().run(forever(rotateBy(0, 1)));
    // An empty chain takes no time, so repeating it until time runs out would hang the frame.
    node->timeline().run(forever(chain({})));
    node->timeline().run(repeat(moveBy(1, {9, 9}), 0));
    pass(3 * frameTime);
    EXPECT_EQ(node->position(), (Point{5, 5}));
    // One round of the endless turn for each of the three frames.
    EXPECT_EQ(node->rotation(), 3);
    // The two endless actions remain; the move and the repeat of zero rounds are gone.
    EXPECT_EQ(node->timeline().actionCount(), 2);
}

TEST_F(ActionsTest, TogetherEachEndsAtItsOwnTimeAlsoWhenEasedAndRepeated) {
    Node* node = add<Node>();
    int calls = 0;
    const std::array parts{moveBy(1, {100, 0}), rotateBy(0.25f, 90), call([&](Node&) { ++calls; })};
    node->timeline().run(repeat(eased(together(parts), easing::out(easing::back)), 2));
    pass(0.6);
    EXPECT_GT(node->position().x, 105) << "overshoots";
    // The turn's 0.25 s are over, and the easing's overshoot, which carries x past 100, doesn't
    // carry it past 90.
    EXPECT_EQ(node->rotation(), 90);
    pass(1.4);
    EXPECT_EQ(node->position().x, 200);
    EXPECT_EQ(node->rotation(), 180);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionsTest, WaitForARunningSceneAndSkipNothingInAStall) {
    const Ref<Ticker> node = make<Ticker>();
    node->timeline().run(moveBy(1, {100, 0}));
    node->timeline().schedule(&Ticker::note, Timing::once(0.5));
    // The node is not on the stage yet, so these two seconds count for neither the move nor the
    // timer.
    pass(2);
    stage()->add(node.get());
    engine().advance(30);
    // Of the 30 seconds, one advance lets through 0.1: a tenth of the 100 points, and too little
    // for the timer at 0.5.
    EXPECT_FLOAT_EQ(node->position().x, 10);
    EXPECT_TRUE(node->calls.empty());
}

TEST_F(ActionsTest, ShareOneClockWithTimersAndGoFirst) {
    // Started from inside a frame, and on a node that the frame has yet to reach.
    Node* starter = add<Node>();
    auto* node = add<Ticker>();
    node->timeline().run(wait(9));
    starter->timeline().run(call([&](Node&) {
        // Asked for before the move, so the 7 recorded below shows that actions go first whatever
        // the order of asking.
        node->timeline().schedule(&Ticker::notePosition, Timing::once(0.2));
        node->timeline().run(moveTo(0.2f, {7, 0}));
    }));
    pass(0.2, 0.1);
    // The frame that started them doesn't count towards their 0.2 s, or both would be due in this
    // second frame.
    EXPECT_TRUE(node->calls.empty());
    pass(0.1, 0.1);
    EXPECT_THAT(node->calls, ElementsAre(7));
}

TEST_F(ActionsTest, APendingOneShotStaysAsItWasAndMayScheduleItselfAgain) {
    auto* node = add<Ticker>();
    node->timeline().schedule(&Ticker::note, Timing::once(0.5));
    pass(0.3);
    // Asking again while the first is pending adds no second call: the list below has one entry.
    node->timeline().schedule(&Ticker::note, Timing::once(0.5));
    pass(2);
    EXPECT_THAT(std::exchange(node->calls, {}), ElementsAre(testing::FloatEq(0.5f)));

    node->timeline().schedule(&Ticker::noteAndRepeat, Timing::once(0));
    pass(3 * frameTime);
    // One call a frame: a repeat with no delay waits for the next frame instead of running again
    // in the same one.
    EXPECT_EQ(node->calls.size(), 3u);
}

TEST_F(ActionsTest, AskForFramesOnlyWhenDueAndLetTheTimeBetweenPassAsFramesWould) {
    constexpr double never = std::numeric_limits<double>::infinity();
    Director& director = engine().director;
    auto* polled = add<Ticker>();
    auto* timed = add<Ticker>();
    polled->timeline().schedule(&Ticker::note, Timing::everyFrame());
    timed->timeline().schedule(&Ticker::note, Timing::once(2));
    pass(frameTime);
    EXPECT_NEAR(director.quietFor(), 2 - frameTime, 1e-9) << "a call in every frame asks for none";

    director.passQuietly(1.5);
    pass(frameTime);
    // The quiet time is handed on with the next frame, so the polled call gets 1.5 s plus a frame
    // at once.
    EXPECT_THAT(polled->calls, ElementsAre(testing::FloatEq(1.0f / 60), testing::FloatEq(1.5f + 1.0f / 60)));
    EXPECT_NEAR(director.quietFor(), 0.5 - 2 * frameTime, 1e-9);
    // Stops one frame short of the due time, so that the next frame lands on it.
    director.passQuietly(director.quietFor() - frameTime);
    pass(frameTime);
    EXPECT_THAT(timed->calls, ElementsAre(testing::FloatEq(2))) << "due in the frame after the quiet time, not later";
    EXPECT_EQ(director.quietFor(), never);

    // What is due at once, or soon.
    const auto quietWith = [&](const std::function<void(Ticker&)>& start) {
        const Ref<Ticker> node = add<Ticker>();
        start(*node);
        const double quiet = director.quietFor();
        // Taken off again so that each case is measured without the nodes of those before it.
        node->removeFromParent();
        return quiet;
    };
    EXPECT_EQ(quietWith([](Ticker& node) { node.timeline().run(wait(5)); }), 0) << "any action";
    EXPECT_EQ(quietWith([](Ticker& node) { node.timeline().schedule(&Ticker::note, Timing::once(0)); }), 0);
    EXPECT_EQ(quietWith([](Ticker& node) { node.timeline().schedule(&Ticker::note, Timing::every(0.25)); }), 0.25);
    EXPECT_EQ(quietWith([](Ticker& node) {
                  node.timeline().schedule(&Ticker::note, Timing::once(0));
                  node.timeline().setPaused(true);
              }),
              never);
    EXPECT_EQ(quietWith([&](Ticker&) { director.replace(make<Scene>()); }), 0) << "a change of scene";
    // Carries out the change just asked for, which would otherwise keep the quiet time at 0.
    director.applySceneChange();

    // The engine asks for the frame after one that drew, and for one in which a call was asked for.
    EXPECT_EQ(engine().quietFor(), 0);
    engine().draw();
    EXPECT_EQ(engine().quietFor(), 0);
    engine().draw();
    EXPECT_EQ(engine().quietFor(), never);
    engine().inNextFrame([] {});
    EXPECT_EQ(engine().quietFor(), 0);
    pass(frameTime);
}

TEST_F(ActionsTest, ACallBackMayRemoveItsOwnNode) {
    bool wentOn = false;
    add<Node>()->timeline().run(
        chain({chain({call([](Node& node) { node.removeFromParent(); }), call([&](Node&) { wentOn = true; })})}));
    // The reference keeps the node alive after it leaves the stage, so its calls can still be
    // read.
    const Ref<Ticker> ticker = add<Ticker>();
    ticker->timeline().schedule(&Ticker::leave, Timing::once(0));
    // Due in the same frame as the removal but scheduled after it, so it must be dropped midway
    // through the frame.
    ticker->timeline().schedule(&Ticker::note, Timing::everyFrame());
    pass(0.1);
    EXPECT_FALSE(wentOn);
    EXPECT_TRUE(ticker->calls.empty());
    EXPECT_TRUE(stage()->children().empty());
}

} // namespace
