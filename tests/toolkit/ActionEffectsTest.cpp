/*
 * Starts entry, exit and emphasis effects on bare nodes and samples their position or scale as the
 * test's clock moves on. The calls to pass add up within a test, so an expectation holds only
 * after the steps before it.
 */
#include "Classes/toolkit/QelActionEffects.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

class ActionEffectsTest : public EngineTest {
protected:
    // The position is set before the effect starts, because an entry takes it as the place to end
    // at and an exit as the place to leave from.
    Node* started(ActionEffects effect, float duration, float delay) {
        Node* node = add<Node>();
        node->setPosition(home);
        QelActionEffects::QelEntryAction(node, duration, delay, effect);
        return node;
    }

    static constexpr Point home{100, 200};
};

TEST_F(ActionEffectsTest, EntriesAndExitsWaitAndThenCrossOneWindowWithTheirEasing) {
    struct Case {
        ActionEffects effect;
        Point from, to;
        float halfTimeProgress;
    };
    // The back curve with its usual overshoot of 1.70158 gives 0.25 × (2.70158 × 0.5 − 1.70158) =
    // −0.0877 at half time, so an exit is then still behind its start.
    constexpr float backIn = -0.0877f;
    constexpr float backOut = 1 - backIn;
    constexpr float bounceOut = 0.7656f;
    // The far points lie one canvas of 768 by 1024 away from home: 200 + 1024 = 1224, and 100 −
    // 768 = −668.
    for (const Case& move : {
             Case{EnterFromTop, {100, 1224}, home, backOut},
             Case{EnterFromBottom, {100, -824}, home, backOut},
             Case{EnterFromLeft, {-668, 200}, home, backOut},
             Case{EnterFromRight, {868, 200}, home, bounceOut},
             Case{ExitToTop, home, {100, 1224}, backIn},
             Case{ExitToBottom, home, {100, -824}, backIn},
             Case{ExitToLeft, home, {-668, 200}, backIn},
             Case{ExitToRight, home, {868, 200}, backIn},
         }) {
        SCOPED_TRACE(move.effect);
        const Node* node = started(move.effect, 1, 2);
        EXPECT_EQ(node->position(), move.from);
        // With a delay of 2 and a duration of 1, the samples fall at 1.9, still waiting, at 2.5,
        // half way, and at 3, the end.
        pass(1.9);
        EXPECT_EQ(node->position(), move.from);
        pass(0.6);
        const Point miss = node->position() - lerp(move.from, move.to, move.halfTimeProgress);
        EXPECT_LT(std::hypot(miss.x, miss.y), 0.1);
        pass(0.5);
        EXPECT_EQ(node->position(), move.to);
    }
}

TEST_F(ActionEffectsTest, PulseAndWobbleFollowTheLayoutScaleAndOnlyPulseWaits) {
    engine().view.canvas = {768, 3072}; // a layout scale of 2
    const Node* pulsing = started(Pulse, 0.25f, 0.25f);
    const Node* wobbling = started(Wobble, 0.25f, 5);
    // The rows are the scales after 0.25, 0.5 and 0.75 seconds. In the first the pulse has only
    // just waited out its delay, while the wobble has moved in spite of its delay of 5.
    const std::array<std::pair<Point, Point>, 3> scales{{
        {{1, 1}, {1.8f, 2}},
        {{1.6f, 1.6f}, {2, 1.8f}},
        {{2, 2}, {2, 2}},
    }};
    for (const auto& [pulse, wobble] : scales) {
        pass(0.25, 0.0625);
        EXPECT_EQ(pulsing->scale(), pulse);
        EXPECT_EQ(wobbling->scale(), wobble);
    }
}

TEST_F(ActionEffectsTest, ShakeTakesItsOwnTimeInDesignPointsAndEndsWhereItBegan) {
    engine().view.canvas = {1536, 1024};
    const Node* node = started(Shake, 9, 0.5f);
    // Steps of 0.03 seconds follow the delay. The samples come after 3, 15 and 16 of them, so the
    // shake is over 0.48 seconds after the delay, whatever the duration of 9 says.
    pass(0.5 + 3 * 0.03);
    EXPECT_NEAR(node->position().x, home.x - 10, 1e-3);
    pass(12 * 0.03);
    EXPECT_NEAR(node->position().y, home.y + 3, 1e-3);
    pass(0.03);
    EXPECT_EQ(node->position(), home);
    EXPECT_EQ(node->timeline().actionCount(), 0);
}

TEST_F(ActionEffectsTest, WithoutADurationAnEntryIsOverInAFrameAndAnUnknownEffectDoesNothing) {
    Node* node = add<Node>();
    for (const int unknown : {-1, 11})
        QelActionEffects::QelEntryAction(node, static_cast<ActionEffects>(unknown));
    EXPECT_EQ(node->timeline().actionCount(), 0);
    QelActionEffects::QelEntryAction(node, EnterFromLeft);
    EXPECT_EQ(node->position(), (Point{-768, 0}));
    pass(frameTime);
    EXPECT_EQ(node->position(), Point());
}

} // namespace
