#include "Classes/toolkit/QelActions.h"
#include "Classes/toolkit/QelEasings.h"
#include "Classes/toolkit/QelImage.h"
#include "Classes/toolkit/QelNavigation.h"
#include "Classes/toolkit/QelTimer.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Action;
using engine::Point;
using testing::ElementsAre;

struct Target : QelImage {
    void plain() { calls.emplace_back("plain"); }
    void withNode(Node* node) { calls.emplace_back(node == this ? "node" : "?"); }
    void withData(Node* /*node*/, void* data) { calls.push_back(*static_cast<std::string*>(data)); }
    void withObject(Object* object) { calls.push_back(std::to_string(static_cast<Node*>(object)->tag())); }
    void tick(float /*elapsed*/) { ++ticks; }
    void tock(float /*elapsed*/) { ++tocks; }
    void update(float elapsed) override { updated += elapsed; }

    Lines calls;
    int ticks = 0, tocks = 0;
    float updated = 0;
};

Action* spawnOfList(Action* first, ...) {
    std::va_list rest;
    va_start(rest, first);
    Action* action = QelSpawn::applyWithVariableList(first, rest);
    va_end(rest);
    return action;
}

using WrappersTest = EngineTest;

TEST_F(WrappersTest, ToIsAbsoluteAndByIsRelativeExceptThatEveryTurnIsRelative) {
    auto* to = add<QelImage>();
    auto* by = add<QelImage>();
    for (QelImage* image : {to, by}) {
        image->applyPosition(10, 10);
        image->applyScale(2);
        image->applyRotation(90);
    }
    to->applyAction(QelSpawn::applySpawn(QelJumpTo::applyJump(1, 50, 10, 30, 2), QelScaleTo::applyScale(1, 3, 4),
                                         QelRotateTo::applyRotate(1, 90), QelFadeOut::applyFadeOut(0.5f), nullptr,
                                         QelHide::create()));
    by->applyAction(spawnOfList(QelMoveBy::applyMove(1, 50, 10), QelScaleBy::applyScale(1, 3),
                                QelRotateBy::applyRotate(1, -90), QelFadeTo::applyFade(1, 77),
                                static_cast<Action*>(nullptr)));
    pass(0.25);
    EXPECT_FLOAT_EQ(to->fetchPositionY(), 40) << "the top of the first jump";
    pass(0.75);
    const auto state = [](const QelImage* image) {
        return std::tuple(image->position(), image->scale(), image->rotation(), image->opacity(), image->visible());
    };
    EXPECT_EQ(state(to), std::tuple(Point{50, 10}, Point{3, 4}, 180, 0, true));
    EXPECT_EQ(state(by), std::tuple(Point{60, 20}, Point{6, 6}, 0, 77, true));
}

TEST_F(WrappersTest, EachEasingHasItsOwnCurveAndEndsExactly) {
    const auto move = [] { return QelMoveTo::applyMove(1, 1, 0); };
    struct Case {
        Action* action;
        float atAQuarter, atThreeQuarters;
    };
    const std::vector<Case> cases{
        {QelEaseBackIn::applyAction(move()), -0.064f, 0.183f},
        {QelEaseBackOut::applyAction(move()), 0.817f, 1.064f},
        {QelEaseBackInOut::applyAction(move()), -0.0997f, 1.0997f},
        {QelEaseIn::applyEaseIn(move(), 2), 0.0625f, 0.5625f},
        {QelEaseOut::applyEaseOut(move(), 2), 0.4375f, 0.9375f},
        {QelEaseInOut::applyEaseInOut(move(), 3), 0.0625f, 0.9375f},
        {QelEaseElastic::applyEaseElastic(move()), 0.25f, 0.75f},
        {QelEaseElasticIn::applyEaseElasticIn(move()), -0.006f, 0.088f},
        {QelEaseElasticOut::applyEaseElasticOut(move(), 0.5f), 1.177f, 1.006f},
        {QelEaseElasticInOut::applyEaseElasticInOut(move(), 0.5f), 0.016f, 0.984f},
        {QelEaseBounce::applyEaseBounce(move()), 0.25f, 0.75f},
        {QelEaseBounceIn::applyEaseBounceIn(move()), 0.027f, 0.527f},
        {QelEaseBounceOut::applyEaseBounceOut(move()), 0.473f, 0.973f},
        {QelEaseBounceInOut::applyEaseBounceInOut(move()), 0.117f, 0.883f},
    };
    for (const Case& c : cases)
        add<QelImage>()->applyAction(c.action);
    const std::vector<QelImage*> images = all<QelImage>();
    for (const auto& [wait, expected] : {std::pair(0.25, &Case::atAQuarter), std::pair(0.5, &Case::atThreeQuarters)}) {
        pass(wait);
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_NEAR(images[i]->fetchPositionX(), cases[i].*expected, 0.001) << "case " << i;
    }
    pass(0.25);
    for (const QelImage* image : images)
        EXPECT_EQ(image->fetchPositionX(), 1);
}

TEST_F(WrappersTest, CallBacksGetTheirArgumentsInOrder) {
    auto* target = add<Target>();
    std::string data = "data";
    auto* object = engine::make<engine::Node>();
    object->setTag(7);
    auto* steps = engine::make<engine::Array>();
    for (Action* step :
         {QelDelayTime::applyDelayTime(0.5f), QelCallFunc::create(target, &Target::plain),
          QelCallFuncN::create(target, &Target::withNode), QelCallFuncND::create(target, &Target::withData, &data),
          QelCallFuncO::create(target, &Target::withObject, object), QelHide::create()})
        steps->add(step);
    target->applyAction(QelSequence::applyWithArray(steps));
    pass(0.5);
    EXPECT_THAT(target->calls, ElementsAre("plain", "node", "data", "7"));
    EXPECT_TRUE(target->fetchHidden());
}

TEST_F(WrappersTest, TimersRepeatAfterTheirDelayAndStandStillWhilePaused) {
    auto* target = add<Target>();
    QelTimer::QelSchedule(target, &Target::tick, 0.5f, 2, 1);
    QelTimer::QelScheduleUpdate(target);
    pass(0.9);
    EXPECT_EQ(target->ticks, 0);
    QelTimer::QelPauseSchedulerAndActions(target);
    pass(5);
    QelTimer::QelResumeSchedulerAndActions(target);
    pass(0.6);
    EXPECT_EQ(target->ticks, 2);
    QelTimer::QelUnscheduleUpdate(target);
    pass(5);
    EXPECT_EQ(target->ticks, 3);
    EXPECT_NEAR(target->updated, 1.5, 1e-4);
}

TEST_F(WrappersTest, AOneShotCallKeepsItsDelayAndTimersRunUntilTheyAreUnscheduled) {
    auto* target = add<Target>();
    QelTimer::QelScheduleOnce(target, &Target::tock, 0.5f);
    pass(0.3);
    QelTimer::QelScheduleOnce(target, &Target::tock, 0.5f);
    pass(0.25);
    EXPECT_EQ(target->tocks, 1);
    pass(2);
    EXPECT_EQ(target->tocks, 1);

    QelTimer::QelSchedule(target, &Target::tick, 0.25f);
    pass(1.1);
    EXPECT_EQ(target->ticks, 4);
    QelTimer::QelUnschedule(target, &Target::tick);
    pass(1);
    EXPECT_EQ(target->ticks, 4);

    QelTimer::QelSchedule(target, &Target::tick);
    QelTimer::QelSchedule(target, &Target::tock, 0.1f);
    pass(0.5);
    EXPECT_EQ(std::pair(target->ticks, target->tocks), std::pair(4 + 30, 1 + 5));
    QelTimer::QelUnscheduleAllSelectors(target);
    pass(1);
    EXPECT_EQ(std::pair(target->ticks, target->tocks), std::pair(4 + 30, 1 + 5));

    QelTimer::QelUpdate(target, 0.25f);
    EXPECT_EQ(target->updated, 0.25f) << "at once, though no per-frame call is scheduled";
}

TEST_F(WrappersTest, APushedSceneKeepsTheOneBelowWaitingUntilItIsPoppedAndPausingStopsTime) {
    const engine::Ref<engine::Scene> root = stage();
    auto* clock = add<Target>();
    QelTimer::QelSchedule(clock, &Target::tick);
    QelNavigation::pushView(engine::make<engine::Scene>());
    pass(0.5);
    EXPECT_NE(stage(), root.get());
    EXPECT_EQ(clock->ticks, 0);
    QelNavigation::popView();
    pass(0.5);
    EXPECT_EQ(stage(), root.get());
    EXPECT_EQ(clock->ticks, 30);

    QelNavigation::pushView(engine::make<engine::Scene>());
    QelNavigation::pushView(engine::make<engine::Scene>());
    pass(frameTime);
    QelNavigation::popToRootView();
    pass(frameTime);
    EXPECT_EQ(stage(), root.get());
    EXPECT_EQ(clock->ticks, 31);

    QelNavigation::pause();
    pass(1);
    EXPECT_EQ(clock->ticks, 31);
    QelNavigation::resume();
    pass(frameTime);
    EXPECT_EQ(clock->ticks, 32);
    EXPECT_FALSE(engine().director.ended());
    QelNavigation::end();
    EXPECT_TRUE(engine().director.ended());
}

TEST_F(WrappersTest, AKindOfTransitionThatDoesNotExistPresentsNothing) {
    const engine::Scene* running = stage();
    for (const int kind : {34, -1})
        QelNavigation::presentView(engine::make<engine::Scene>(), static_cast<QelTransition>(kind), 1);
    pass(2);
    EXPECT_EQ(stage(), running);
}

} // namespace
