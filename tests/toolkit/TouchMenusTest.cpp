/*
 * Compares menus that differ in when a touch activates an item: on touch down, on release, or on
 * leaving and entering items as well. The fixture places two buttons and records, after each stage
 * of one slide from the first to the second, which letters were activated. The tests then cover
 * the order in which stacked menus get a touch, and the touches a menu refuses.
 */
#include "Classes/toolkit/QelArray.h"
#include "Classes/toolkit/QelTouchMenus.h"
#include "tests/support/ButtonsTest.h"

namespace {

using namespace engine;

// Stands in for a variadic call, since createWithItems takes a va_list. The arguments must end
// with nullptr, which is the only sign of where the list stops.
MenuPanel* panelOf(MenuItem* first, ...) {
    std::va_list rest;
    va_start(rest, first);
    MenuPanel* panel = MenuPanel::createWithItems(first, rest);
    va_end(rest);
    return panel;
}

// Each menu is to stand at (200, 300), which puts its buttons at onA and onB.
class TouchMenusTest : public ButtonsTest {
protected:
    // What is activated by a press on A, a slide within it, one onto B, and a lift there; with a bar after each.
    std::string slideFromAToB() {
        // The bars keep the stages apart: "A||||" is A on the press and nothing afterwards,
        // "|||B|" is B on the lift alone.
        std::string steps;
        press(onA);
        steps += takeActivated() + '|';
        drag(onA + Point{5, 5});
        steps += takeActivated() + '|';
        EXPECT_TRUE(a->selected());
        drag(onB);
        steps += takeActivated() + '|';
        EXPECT_TRUE(b->selected() && !a->selected());
        lift(onB);
        EXPECT_FALSE(b->selected());
        return steps + takeActivated() + '|';
    }

    // The second button is offset by 200, which leaves a gap around x 300 that belongs to neither.
    static constexpr Point onA{200, 300}, between{300, 300}, onB{400, 300};
    MenuItem* a = button('A');
    MenuItem* b = button('B', {200, 0});
};

TEST_F(TouchMenusTest, BeganMenuActivatesOnlyOnTouchDown) {
    QelBeganMenu::btnAdd(stage(), 200, 300, a, b, nullptr);
    EXPECT_EQ(slideFromAToB(), "A||||");
    // Once more, to show that the first slide left nothing behind that would block the next.
    EXPECT_EQ(slideFromAToB(), "A||||");
}

TEST_F(TouchMenusTest, MoveMenuActivatesOnlyOnTouchDown) {
    QelMoveMenu::btnAdd(a, stage(), 200, 300, b, nullptr);
    EXPECT_EQ(slideFromAToB(), "A||||");
}

TEST_F(TouchMenusTest, MenuPanelActivatesOnlyOnRelease) {
    addedTo(stage(), panelOf(a, b, nullptr), onA);
    EXPECT_EQ(slideFromAToB(), "|||B|");
}

TEST_F(TouchMenusTest, QelMenuPanelActivatesOnLeavingEnteringAndReleaseButNotOnCancelling) {
    QelMenuPanel::btnAdd(stage(), 200, 300, a, b, nullptr);
    // The move from A to B activates both, A as it is left and B as it is entered, and the lift
    // activates B again.
    EXPECT_EQ(slideFromAToB(), "||AB|B|");
    press(onA);
    drag(between);
    // A was activated when the finger left it; lifting over the gap adds nothing.
    lift(between);
    EXPECT_EQ(takeActivated(), "A");
    press(onB);
    cancel();
    EXPECT_EQ(takeActivated(), "");
    EXPECT_FALSE(b->selected());
}

// The ordinary menu takes the touch for itself although it was added first. With it gone, one tap
// reaches all four others, the latest added first.
TEST_F(TouchMenusTest, NoneSwallowsAndAllComeAfterAnOrdinaryMenu) {
    auto* ordinary = addedTo(stage(), make<Menu>(std::array<MenuItem*, 1>{button('O')}), onA);
    addedTo(stage(), MenuPanel::create(button('1'), nullptr), onA);
    addedTo(stage(), QelMenuPanel::createWithArray(QelArray::setObjects(button('2'), nullptr)), onA);
    QelMoveMenu::btnAdd(button('3'), stage(), 200, 300, nullptr);
    // The list ends at the first nullptr, so X never becomes an item.
    QelBeganMenu::btnAdd(stage(), 200, 300, button('4'), nullptr, button('X'));
    tap(onA);
    EXPECT_EQ(takeActivated(), "O");
    ordinary->removeFromParent();
    tap(onA);
    EXPECT_EQ(takeActivated(), "4321");
}

TEST_F(TouchMenusTest, RefusesATouchOffItsItemsASecondFingerAndAllWhileDisabledOrHidden) {
    auto* layer = add<Layer>();
    QelBeganMenu* menu = QelBeganMenu::btnAdd(layer, 200, 300, a, b, nullptr);
    // A touch that begins in the gap is refused for good: sliding onto A later doesn't select it.
    press(between);
    drag(onA);
    EXPECT_FALSE(a->selected());
    lift(onA);

    press(onA);
    press(onB, 1);
    lift(onB, 1);
    lift(onA);

    menu->applyEnabled(false);
    tap(onB);
    menu->applyEnabled(true);
    // Hiding the parent is enough; the menu itself stays visible and enabled.
    layer->setVisible(false);
    tap(onB);
    // From all these touches only the single press on A counts.
    EXPECT_EQ(takeActivated(), "A");
}

TEST_F(TouchMenusTest, AnItemMayRemoveItsMenuOnTouchDown) {
    // The handler takes the menu off the stage while that menu is still handling the press, and
    // the frame and the lift that follow must do without it.
    auto* closing = make<MenuItem>(MenuItem::Pictures{plainTexture(100, 100), {}, {}},
                                   [](MenuItem& item) { item.parent()->removeFromParent(); });
    QelBeganMenu::btnAdd(stage(), 200, 300, closing, nullptr);
    press(onA);
    pass(frameTime);
    lift(onA);
    EXPECT_THAT(stage()->children(), testing::IsEmpty());
}

TEST_F(TouchMenusTest, ReportCallBacksWithoutATouch) {
    expectReportsOfStrayTouches(QelBeganMenu::create(), "Classes/QelBeganMenu", 153, 130, 142);
    expectReportsOfStrayTouches(QelMoveMenu::create(nullptr), "Classes/QelMoveMenu", 153, 130, 142);
    expectReportsOfStrayTouches(QelMenuPanel::createWithArray(nullptr), "Classes/QelMenuPanel", 156, 132, 145);
}

} // namespace
