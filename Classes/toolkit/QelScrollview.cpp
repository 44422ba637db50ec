/*
 * Runs a strip of menu items that can be dragged, flung and tapped. QelScroll hears a touch first
 * and moves the menu, while the menu hears the same touch and decides whether it was a tap. The
 * two share no touch state; the menus share scroll_check and the last tap's place among
 * themselves. On release the strip snaps back to an end it has passed, or flings on after a fast
 * move.
 */
#include "Classes/toolkit/QelScrollview.h"

#include "Classes/toolkit/Canvas.h"
#include "Classes/toolkit/QelEasings.h"

#include <algorithm>

using engine::Point;

namespace {

constexpr const char* sourcePath = "Classes/QelScrollview";

constexpr float tapTravel = 15;
constexpr float snapTime = 0.1f;

// A last move of more than this many points flings the strip on, by a multiple of that move.
constexpr float flingThreshold = 10;
constexpr float flingFactor = 3;
constexpr float flingTime = 0.2f;

// In items from the strip's middle line. The finger may stray further as it lets go than while it drags.
constexpr float dragReach = 0.5f;
constexpr float flingReach = 1;

// The heights between which a list is clear of what a screen has at its bottom and its top.
float listBottom() {
    return canvasFactors().y * 230;
}

float listTop() {
    return canvasFactors().y * 900;
}

// The lock is a child of its item, so it moves with the strip; the caller keeps the pointer to
// show or hide it later.
engine::MenuItem* addHiddenLock(engine::MenuItem& item) {
    auto* lock = engine::make<engine::MenuItem>(engine::MenuItem::Pictures{engine::textures().get("loc.png"), {}, {}});
    lock->setPosition(item.size().centre());
    lock->setVisible(false);
    item.add(lock, 10);
    return lock;
}

} // namespace

bool QelTapMenu::touchBegan(const engine::Touch& touch) {
    startX = touch.location.x;
    scroll_check = 0;
    return QelCheckedMenu::touchBegan(touch);
}

void QelTapMenu::touchMoved(const engine::Touch& touch) {
    movedX = touch.location.x;
    scroll_check = 1;
    checkMoved();
    QelCheckedMenu::touchMoved(touch);
}

engine::Ref<engine::MenuItem> QelTapMenu::endTouch() {
    // This check has to come before stopTracking, since it reports whenever no touch is tracked.
    checkEnded();
    engine::Ref<engine::MenuItem> item = stopTracking();
    if (item)
        item->setSelected(false);
    return item;
}

void QelTapMenu::activateIfNear(engine::MenuItem& item, Point releasePoint) const {
    // Travel is measured towards the side of the last move. From a start at 100 and a move to 110,
    // a release at 114 travels 14 and activates; one at 115 travels 15 and does not.
    const float travel = movedX > startX ? releasePoint.x - startX : startX - releasePoint.x;
    if (travel >= tapTravel)
        return;
    getposX = releasePoint.x;
    getposY = releasePoint.y;
    item.activate();
}

void QelScrollingMenu::touchEnded(const engine::Touch& touch) {
    if (scroll_check != 0) {
        stopTracking(); // the item goes on looking pressed
        return;
    }
    // The flag is shared, so a further touchEnded on a menu of this class takes the early return
    // above until a new touch begins.
    scroll_check = 1;
    const engine::Ref<engine::MenuItem> item = endTouch();
    // No move has come since this touch began, so movedX is still that of an earlier touch, or its
    // initial 0.
    if (item && movedSideways() && touch.location.y >= listBottom() && touch.location.y <= listTop())
        activateIfNear(*item, touch.location);
}

QelScrollingMenu::Reports QelScrollingMenu::reports() const {
    return {"QelScrollingMenu", sourcePath, 596, 526, 577};
}

void QelScrollingMenu_MyRequire::touchEnded(const engine::Touch& touch) {
    const engine::Ref<engine::MenuItem> item = endTouch();
    if (!item)
        return;
    // Without sideways movement the item is activated at once, and getposX and getposY keep their
    // old values.
    if (movedSideways())
        activateIfNear(*item, touch.location);
    else
        item->activate();
}

QelScrollingMenu_MyRequire::Reports QelScrollingMenu_MyRequire::reports() const {
    return {"QelScrollingMenu_MyRequire", sourcePath, 786, 723, 767};
}

QelScroll::QelScroll(const engine::Array* items, float itemGap, Point position, SlideDirection1 direction,
                     bool useRequireMenu)
    : origin(position), direction(direction) {
    setTouchEnabled(true);
    for (engine::MenuItem* item : engine::itemsOf<engine::MenuItem>(items)) {
        // Overwritten on each pass, so the last item's size stands for all. With no items both
        // sizes stay 0.
        itemWidth = canvasFactors().x * item->size().width;
        itemHeight = canvasFactors().y * item->size().height;
        locks.emplace_back(addHiddenLock(*item));
    }
    const auto itemCount = static_cast<float>(fetchCount());
    // One gap is counted for each item: 4 items 100 wide with a gap of 10 give (400 + 40) * 0.5 =
    // 220.
    halfWidth = (itemCount * itemWidth + itemGap * itemCount) * 0.5f;
    halfHeight = (itemCount * itemHeight + itemGap * itemCount) * 0.5f;

    if (useRequireMenu)
        menu = QelScrollingMenu_MyRequire::createWithArray(items);
    else
        menu = QelScrollingMenu::createWithArray(items);
    // The menu is made before this return because applyHidden and touchOff use it whatever the
    // direction is.
    if (!hasAxis())
        return;
    if (isRow())
        menu->alignInRow(itemGap);
    else
        menu->alignInColumn(itemGap);
    menu->setPosition(startPosition());
    add(menu.get());
}

void QelScroll::moveToNextPage() {
    slide(snapTime, endPosition());
}

void QelScroll::moveToPreviousPage() {
    slide(snapTime, startPosition());
}

void QelScroll::resetPosition() {
    slide(0.001f, startPosition());
}

void QelScroll::touchOff(bool off) {
    menu->setTouchEnabled(!off);
    touchIsOff = off;
}

void QelScroll::addLock(int from, int to) {
    constexpr const char* message = "Invalid Number - Please enter valid range";
    // A bad range is reported and then cut to fit: with 5 items, 0 to 7 makes two reports and
    // shows locks 1 to 5.
    if (to > fetchCount())
        qelAssertFailed(message, sourcePath, "addLock", 183);
    if (from < 1)
        qelAssertFailed(message, sourcePath, "addLock", 184);
    showLocks(from, to, true);
}

bool QelScroll::touchBegan(const engine::Touch& touch) {
    if (hasAxis() && inBand(touch.location, dragReach))
        touchInside = true;
    lastTouch = touch.location;
    // Claims touches off the strip too; touchInside is what keeps those from dragging it.
    return true;
}

void QelScroll::touchMoved(const engine::Touch& touch) {
    if (touchIsOff || scrollingOff || !touchInside)
        return;
    // Old place minus new, so the sign is reversed: a move from 100 to 112 gives -12, and
    // subtracting that below shifts the menu by +12.
    lastDelta = lastTouch - touch.location;
    // Outside the band lastTouch stays as it was, so when the finger returns the strip catches up
    // on the whole distance.
    if (!steersFrom(touch.location, dragReach))
        return;
    menu->setPosition(menu->position() - onAxis(along(lastDelta)));
    lastTouch = touch.location;
}

void QelScroll::touchEnded(const engine::Touch& touch) {
    if (!scrollingOff)
        snapOrFling(touch.location);
    // Cleared so that a later touch without a move can't fling the strip with this one's speed.
    lastDelta = {};
    touchInside = false;
}

Point QelScroll::onAxis(float distance) const {
    return isRow() ? Point{distance, 0} : Point{0, distance};
}

// Positions are those of the strip's middle. A strip 1200 long in a window 800 wide starts at 600
// and ends at 800 - 600 = 200.
Point QelScroll::startPosition() const {
    return isRow() ? Point{halfWidth, origin.y} : Point{origin.x, engine::windowSize().height - halfHeight};
}

Point QelScroll::endPosition() const {
    return isRow() ? Point{engine::windowSize().width - halfWidth, origin.y} : Point{origin.x, halfHeight};
}

// The bounds are rounded as floats before the point is compared with them, which can leave out a point that is less
// than `reach` items from the middle line.
bool QelScroll::inBand(Point point, float reach) const {
    const float middle = isRow() ? origin.y : origin.x;
    const float halfBand = (isRow() ? itemHeight : itemWidth) * reach;
    const float across = isRow() ? point.y : point.x;
    return middle - halfBand < across && across < middle + halfBand;
}

bool QelScroll::steersFrom(Point point, float reach) const {
    // Only a column is held between the list's bottom and top, because it is dragged along that
    // direction.
    return inBand(point, reach) && (isRow() || (point.y > listBottom() && point.y < listTop()));
}

void QelScroll::slide(float duration, Point position) {
    if (hasAxis())
        menu->timeline().run(QelEaseBounce::applyEaseBounce(engine::actions::moveTo(duration, position)));
}

// A fling may carry the strip past an end, until the next release.
void QelScroll::snapOrFling(Point releasePoint) {
    const Point position = menu->position();
    // Towards its end a row moves to smaller x but a column to larger y, so the stops trade
    // places. This order supposes a strip at least as long as the window.
    const Point upperStop = isRow() ? startPosition() : endPosition();
    const Point lowerStop = isRow() ? endPosition() : startPosition();
    if (along(position) > along(upperStop)) {
        slide(snapTime, upperStop);
    } else if (along(position) < along(lowerStop)) {
        slide(snapTime, lowerStop);
    } else if (std::abs(along(lastDelta)) > flingThreshold && steersFrom(releasePoint, flingReach)) {
        // A last move of 20 to the right gives a delta of -20, so a strip at 400 flies to 460. A
        // move of exactly 10 does not fling.
        const Point target = position - onAxis(flingFactor * along(lastDelta));
        menu->timeline().run(QelEaseBackOut::applyAction(engine::actions::moveTo(flingTime, target)));
    }
}

void QelScroll::showLocks(int from, int to, bool shown) {
    // Clamping keeps the index within the vector; with no items the loop does not run.
    for (int number = std::max(from, 1); number <= std::min(to, fetchCount()); ++number)
        locks[static_cast<std::size_t>(number - 1)]->setVisible(shown);
}
