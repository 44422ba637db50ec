/*
 * Tests the two scrolling menus by themselves and then the scroller that puts one of them on a
 * strip. The menus decide whether a touch is a tap on an item and note in getposX and getposY
 * where it was lifted. The scroller moves its menu as the finger drags, adds a fling on release
 * and brings the strip back when it has gone past an end. Most scroller tests read the menu's
 * position after the strip has come to rest.
 */
#include "Classes/toolkit/QelScrollview.h"
#include "tests/support/ButtonsTest.h"

#include <climits>

namespace {

using namespace engine;
using testing::ElementsAre;
using testing::EndsWith;

using ScrollingMenuTest = ButtonsTest;

// The distance from press to lift is signed by the direction of the last move and counts sideways
// only. After a move to 310, a lift at 314 is 14 points along and a tap; after one to 320, 315 is
// 15 and none. After a move to 340, a lift at 270 lies 30 points the other way, which is below 15
// and so a tap. Without a sideways move the item is activated but the position isn't noted.
TEST_F(ScrollingMenuTest, TheLenientOneTakesLessThan15PointsTowardsTheLastMoveAsATap) {
    addedTo(stage(), QelScrollingMenu_MyRequire::create(button('A'), nullptr), {300, 100});
    struct Case {
        float moved, lifted;
        bool activates, notesPosition;
    };
    for (const Case& touch : {Case{310, 314, true, true}, Case{320, 315, false, false}, Case{290, 286, true, true},
                              Case{290, 285, false, false}, Case{340, 270, true, true}, Case{300, 340, true, false}}) {
        SCOPED_TRACE(touch.lifted);
        // Cleared for every case, or a position noted by an earlier tap could pass for this one's.
        getposX = getposY = 0;
        press({300, 100});
        drag({touch.moved, 120});
        lift({touch.lifted, 130});
        EXPECT_EQ(takeActivated(), touch.activates ? "A" : "");
        EXPECT_EQ((Point{getposX, getposY}), (touch.notesPosition ? Point{touch.lifted, 130} : Point{}));
        EXPECT_FALSE(first<MenuItem>()->selected());
    }
}

TEST_F(ScrollingMenuTest, TheStrictOneTakesOnlyAStillTapInsideTheList) {
    // The item reaches from 12 to 1012, so what refuses 229 and 901 is the list, which runs from
    // 230 to 900 with both ends included.
    MenuItem* item = button('A', {}, 100, 1000);
    addedTo(stage(), QelScrollingMenu::create(item, nullptr), {300, 512});
    for (const auto& [y, expected] : {std::pair{229.f, ""}, {230.f, "A"}, {900.f, "A"}, {901.f, ""}}) {
        tap({300, y});
        EXPECT_EQ(takeActivated(), expected) << y;
    }
    // The refused tap at 901 has left the position of the last accepted one.
    EXPECT_EQ((Point{getposX, getposY}), (Point{300, 900}));

    // A single point of movement is enough to refuse the tap, and the item stays selected. The
    // next tap at that same x is refused too but clears the selection, and only one at another x
    // activates again.
    press({300, 500});
    drag({301, 500});
    lift({301, 500});
    EXPECT_TRUE(item->selected()) << "until its next tap";
    tap({301, 500});
    EXPECT_EQ(takeActivated(), "") << "nor at the very x of the last move";
    EXPECT_FALSE(item->selected());
    tap({302, 500});
    EXPECT_EQ(takeActivated(), "A");
}

TEST_F(ScrollingMenuTest, BothReportCallBacksWithoutATouch) {
    expectReportsOfStrayTouches(QelScrollingMenu::create(), "Classes/QelScrollview", 596, 526, 577);
    expectReportsOfStrayTouches(QelScrollingMenu_MyRequire::create(), "Classes/QelScrollview", 786, 723, 767);
}

// Items of 100 by 80 with gaps of 20, through (300, 500). Twenty make a row of 2400 and a column of 2000.
class ScrollTest : public ButtonsTest {
protected:
    // Adds to items, in order, so a test that makes a second scroller must clear the list first.
    // The letters start again at A after 26 items.
    QelScroll* scroller(SlideDirection1 direction, int count = 20, bool useRequireMenu = true,
                        Point position = {300, 500}, int itemWidth = 100, int itemHeight = 80) {
        auto* array = make<Array>();
        for (int i = 0; i < count; ++i) {
            items.push_back(button(static_cast<char>('A' + i % 26), {}, itemWidth, itemHeight));
            array->add(items.back());
        }
        return addedTo(stage(), QelScroll::create(array, 20, position, direction, useRequireMenu));
    }

    // The strip is centred on this point: a row of 2400 that begins at the left edge stands at x
    // 1200.
    Point strip() { return first<Menu>()->position(); }

    // Presses at the first point, drags through the others, lifts at the last, and lets the strip come to rest.
    Point stripAfter(const std::vector<Point>& path) {
        press(path.front());
        for (const Point point : std::span(path).subspan(1))
            drag(point);
        lift(path.back());
        pass(0.2);
        return strip();
    }

    // Takes the first child of an item for its lock and numbers items from 1, as addLock does. It
    // needs items that have a child.
    std::vector<int> lockedNumbers() const {
        std::vector<int> numbers;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->children().front()->visible())
                numbers.push_back(static_cast<int>(i) + 1);
        return numbers;
    }

    std::vector<MenuItem*> items;
};

// The row may stand between 1200, with its first item at the left edge, and 768 - 1200 = -432,
// with its last at the right. A drag may pull it further, but on release it returns to the nearer
// end.
TEST_F(ScrollTest, ARowFollowsTheFingerFlingsAndSnapsBackFromBothEnds) {
    QelScroll* row = scroller(ScrollRow);
    EXPECT_EQ(centreOf(items[0]), (Point{60, 500}));
    press({100, 500});
    drag({200, 510});
    EXPECT_EQ(strip(), (Point{1300, 500}));
    lift({200, 510});
    pass(0.1);
    EXPECT_EQ(strip(), (Point{1200, 500}));

    EXPECT_EQ(stripAfter({{600, 500}, {510, 500}, {500, 500}}).x, 1100) << "10 points don't fling";
    // The drag takes the strip from 1100 to 1000. Its last move was 12 points, more than the 10
    // that don't fling, and the fling adds three times that, 36.
    EXPECT_EQ(stripAfter({{600, 500}, {512, 500}, {500, 500}}).x, 1000 - 36);
    // The items are 80 high. A move 60 above the middle line is beyond the 40 within which the
    // strip is dragged but within the 80 for a fling, which adds 3 * 20. At exactly 80 the fling
    // is refused as well.
    EXPECT_EQ(stripAfter({{600, 500}, {580, 560}}).x, 964 - 60) << "beside the row, a move flings and doesn't drag";
    EXPECT_EQ(stripAfter({{600, 500}, {580, 580}}).x, 904) << "further out it does neither";
    EXPECT_EQ(stripAfter({{600, 540}, {500, 500}}).x, 904) << "a touch from outside doesn't drag";

    // One call goes all the way from 904 to the far end at -432.
    row->moveToNextPage();
    pass(0.1);
    EXPECT_EQ(centreOf(items.back()), (Point{768 - 60, 500}));
    EXPECT_EQ(stripAfter({{600, 500}, {500, 500}}).x, 768 - 1200);
    row->resetPosition();
    pass(frameTime);
    EXPECT_EQ(strip().x, 1200);
    EXPECT_EQ(takeActivated(), "");
}

// The column begins with its top at 1024, so it stands at 1024 - 1000 = 24, and at 1000 when its
// bottom is at 0. Dragging down from the top therefore springs back to 24.
TEST_F(ScrollTest, AColumnDoesTheSameButOnlyInsideTheList) {
    QelScroll* column = scroller(ScrollColumn);
    EXPECT_EQ(centreOf(items[0]), (Point{300, 1024 - 50}));
    EXPECT_EQ(stripAfter({{300, 500}, {300, 400}}), (Point{300, 24}));
    // Beside the middle line by 20, within half an item's width, the drag still counts: 100
    // points, then three times the last move of 20.
    EXPECT_EQ(stripAfter({{300, 400}, {320, 480}, {320, 500}}), (Point{300, 124 + 60}));
    // For drags the ends of the list are outside: a move onto 900 or 230 does nothing. So does a
    // press 50 points beside the middle line, which is exactly half an item.
    EXPECT_EQ(stripAfter({{300, 800}, {300, 900}}).y, 184);
    EXPECT_EQ(stripAfter({{300, 300}, {300, 230}}).y, 184);
    EXPECT_EQ(stripAfter({{350, 400}, {300, 500}}).y, 184);

    column->moveToNextPage();
    pass(0.1);
    EXPECT_EQ(stripAfter({{300, 400}, {300, 500}}).y, 1000);
    column->moveToPreviousPage();
    pass(0.1);
    EXPECT_EQ(strip().y, 24);
}

// Items of 60 points about a middle line at 100.4. Rounded, the upper bounds of the bands lie less than half an item
// and a whole item above that line, and a touch on either is outside all the same.
TEST_F(ScrollTest, TheBandLeavesOutItsRoundedBoundsWhetherATouchBeginsMovesOrEnds) {
    constexpr float middle = 100.4f;
    const float dragBound = middle + 30;
    const float flingBound = middle + 60;
    ASSERT_LT(dragBound - middle, 30);
    ASSERT_LT(flingBound - middle, 60);
    // The nearest float below the bound, so the two cases differ by the least step there is.
    const float justInside = std::nextafter(dragBound, 0.f);
    constexpr float farOut = 1000;
    struct Case {
        float pressed, moved, lifted; // across the strip
        int steps;                    // along it, each as long as the last move
    };
    // Each case puts one of press, move and lift on a bound, or just inside it. Those lifted at
    // farOut can't fling, which leaves the drag alone to be counted; the last one has the drag's
    // step and the three of a fling.
    const std::vector<Case> cases{
        {dragBound, middle, farOut, 0}, // began on the bound
        {justInside, justInside, farOut, 1},
        {middle, dragBound, farOut, 0}, // moved onto it
        {middle, justInside, farOut, 1},
        {middle, middle, flingBound, 1}, // lifted on the wider bound of a fling
        {middle, middle, std::nextafter(flingBound, 0.f), 1 + 3},
    };
    for (const SlideDirection1 direction : {ScrollRow, ScrollColumn}) {
        const bool row = direction == ScrollRow;
        QelScroll* scroll = scroller(direction, 20, true, {middle, middle}, 60, 60);
        const auto at = [row](float along, float across) { return row ? Point{along, across} : Point{across, along}; };
        const float start = row ? 600 : 500; // a column only scrolls from 230 to 900
        // Longer than 10 points, so that a fling is possible, and directed away from the end where
        // the strip begins, or it would spring back.
        const float step = row ? -12 : 12;
        for (const Case& touch : cases) {
            SCOPED_TRACE(testing::Message() << (row ? "row, " : "column, ") << touch.pressed << ", " << touch.moved
                                            << ", " << touch.lifted);
            scroll->resetPosition();
            pass(frameTime);
            const Point before = strip();
            press(at(start, touch.pressed));
            drag(at(start + step, touch.moved));
            lift(at(start + step, touch.lifted));
            pass(0.2);
            EXPECT_EQ(strip() - before, at(static_cast<float>(touch.steps) * step, 0));
        }
        // The next direction needs this scroller gone, because strip() reads the first menu it
        // finds, and the list must not mix old items with new.
        scroll->removeFromParent();
        items.clear();
    }
}

// Two items make 240 points, so the row touches the left edge at 120 and the right one at 768 -
// 120. It can't fill the window, and each release sends it to the other end, even without a drag.
TEST_F(ScrollTest, ARowShorterThanTheWindowChangesEndsAtEachRelease) {
    scroller(ScrollRow, 2);
    EXPECT_EQ(stripAfter({{5, 5}}).x, 768 - 120);
    EXPECT_EQ(stripAfter({{5, 5}}).x, 120);
}

TEST_F(ScrollTest, TapsAndDragsCanBeSwitchedOff) {
    QelScroll* row = scroller(ScrollRow, 20, false);
    EXPECT_NE(first<QelScrollingMenu>(), nullptr);
    const auto tapAndDrag = [this] {
        tap(centreOf(items[2]));
        const float before = strip().x;
        // Five points are too few for a fling, so any movement comes from the drag itself.
        const bool moved = stripAfter({{600, 500}, {595, 500}}).x != before;
        return takeActivated() + (moved ? " moved" : " still");
    };
    row->offScrolling(true);
    EXPECT_EQ(tapAndDrag(), "C still");
    row->offScrolling(false);
    row->touchOff(true);
    EXPECT_EQ(tapAndDrag(), " still");
    row->touchOff(false);
    EXPECT_EQ(tapAndDrag(), "C moved");
    row->applyHidden(true);
    EXPECT_EQ(tapAndDrag(), " moved");
}

TEST_F(ScrollTest, LocksShowOnAnyNumberOfItemsAndBadNumbersTouchNoneOutside) {
    QelScroll* row = scroller(ScrollRow, 250);
    EXPECT_EQ(row->fetchCount(), 250);
    // Both ends are included: this locks 2, 3 and 4. A range that runs backwards, like 9 to 8,
    // locks nothing and reports nothing.
    row->addLock(2, 4);
    row->addLock(9, 8);
    row->addLock(250, 250);
    for (const int number : {3, 0, 251, INT_MIN, INT_MAX})
        row->removeLock(number);
    EXPECT_THAT(lockedNumbers(), ElementsAre(2, 4, 250));
    EXPECT_EQ(centreOf(showing("loc.png")), centreOf(items[0]));
    EXPECT_THAT(log.takeErrors(), ElementsAre());
    row->removeLocks();

    const std::string message = "Assert failed: Invalid Number - Please enter valid range";
    // A range that is partly outside is reported but still locks the items it does cover, here 249
    // and 250, then 1.
    row->addLock(249, 251);
    row->addLock(0, 1);
    EXPECT_THAT(log.takeErrors(), ElementsAre(message, EndsWith("Classes/QelScrollview function:addLock line:183"),
                                              message, EndsWith("Classes/QelScrollview function:addLock line:184")));
    EXPECT_THAT(lockedNumbers(), ElementsAre(1, 249, 250));
    row->addLock(INT_MIN, INT_MAX);
    // Both ends are outside, and each is reported with two lines.
    EXPECT_EQ(log.takeErrors().size(), 4u);
}

// The engine starts again on a scratch folder, where loc.png can't be found, and that is logged
// once for all twenty items. With no valid direction the scroller gets no children, so the calls
// and the whole drag below run without a strip.
TEST_F(ScrollTest, WithAnUnknownDirectionAndNoLockPictureItShowsNothingAndStaysSafe) {
    restart(scratch.path());
    QelScroll* scroll = scroller(static_cast<SlideDirection1>(2));
    EXPECT_THAT(log.takeErrors(), ElementsAre(testing::HasSubstr("loc.png")));
    pass(frameTime);
    scroll->addLock(1, 2);
    scroll->applyHidden(false);
    scroll->moveToNextPage();
    press({300, 500});
    drag({300, 600});
    lift({300, 600});
    EXPECT_THAT(scroll->children(), testing::IsEmpty());
}

} // namespace
