#pragma once

#include "Classes/toolkit/QelMenuParts.h"

// Shared by all scrolling menus: 0 from the start of a touch, and 1 once it has moved.
inline int scroll_check = 0;

// Where the last tap that a scrolling menu judged by its travel was lifted; written before the item is activated.
inline float getposX = 0, getposY = 0;

// A menu that tells a tap on an item from a drag of the whole strip, and activates the item only for a tap.
class QelTapMenu : public QelCheckedMenu<engine::Menu> {
public:
    using QelCheckedMenu::QelCheckedMenu;

    bool touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;

protected:
    // Lets the touch go, and returns the item that it was on, no longer looking pressed.
    engine::Ref<engine::MenuItem> endTouch();

    // Whether the last move was to either side of the touch's start.
    bool movedSideways() const { return movedX != startX; }

    // Activates the item if the finger is lifted only a little way to the side to which it moved.
    void activateIfNear(engine::MenuItem& item, engine::Point releasePoint) const;

private:
    float startX = 0;
    float movedX = 0; // of the last move, even if that was of an earlier touch
};

// A tap must not move at all, and must keep clear of the top and the bottom of the window.
class QelScrollingMenu : public QelTapMenu, public QelMenuFactories<QelScrollingMenu> {
public:
    using QelTapMenu::QelTapMenu;

    void touchEnded(const engine::Touch& touch) override;

private:
    Reports reports() const override;
};

// A tap may slip a little sideways, and any distance up or down.
class QelScrollingMenu_MyRequire : public QelTapMenu, public QelMenuFactories<QelScrollingMenu_MyRequire> {
public:
    using QelTapMenu::QelTapMenu;

    void touchEnded(const engine::Touch& touch) override;

private:
    Reports reports() const override;
};

enum SlideDirection1 : int { ScrollColumn, ScrollRow };

// A strip of buttons, all of the last one's size, that the finger drags and flings, and that snaps back when it is
// pulled past an end. With a direction that does not exist it shows and moves nothing.
class QelScroll : public engine::Layer {
public:
    // A row starts at the window's left edge, at the position's y; a column at its top edge, at the position's x.
    static QelScroll* create(const engine::Array* items, int gap, engine::Point position, SlideDirection1 direction,
                             bool useRequireMenu) {
        return engine::make<QelScroll>(items, static_cast<float>(gap), position, direction, useRequireMenu);
    }

    QelScroll(const engine::Array* items, float itemGap, engine::Point position, SlideDirection1 direction,
              bool useRequireMenu);

    // There are no pages: these go to the end of the strip, and to its start.
    void moveToNextPage();
    void moveToPreviousPage();
    void resetPosition();

    void applyHidden(bool hidden) { menu->setVisible(!hidden); }

    // Stops taps and drags, though not the snap on release.
    void touchOff(bool off);

    // Stops drags, flings and the snap, though not taps.
    void offScrolling(bool off) { scrollingOff = off; }

    int fetchCount() const { return static_cast<int>(locks.size()); }

    // Items count from 1, and numbers without an item are passed over. A lock is only a picture: its item still works.
    void addLock(int from, int to);
    void removeLock(int number) { showLocks(number, number, false); }
    void removeLocks() { showLocks(1, fetchCount(), false); }

    // Hears every touch before its menu does.
    std::optional<engine::ClaimRule> claimRule() const override { return engine::ClaimRule{.priority = -150}; }
    bool touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;

private:
    bool isRow() const { return direction == ScrollRow; }
    bool hasAxis() const { return isRow() || direction == ScrollColumn; }
    float along(engine::Point point) const { return isRow() ? point.x : point.y; }
    engine::Point onAxis(float distance) const;

    // Of the menu.
    engine::Point startPosition() const;
    engine::Point endPosition() const;

    // Whether a point lies strictly within `reach` items either side of the strip's middle line.
    bool inBand(engine::Point point, float reach) const;
    bool steersFrom(engine::Point point, float reach) const;

    void slide(float duration, engine::Point position);
    void snapOrFling(engine::Point releasePoint);
    void showLocks(int from, int to, bool shown);

    std::vector<engine::Ref<engine::MenuItem>> locks; // one on each item
    engine::Ref<engine::Menu> menu;
    engine::Point origin; // on the strip's middle line
    SlideDirection1 direction;
    float itemWidth = 0, itemHeight = 0;
    float halfWidth = 0, halfHeight = 0; // of the strip as a row, and as a column

    engine::Point lastTouch;
    engine::Point lastDelta;  // from the last move back to the one before
    bool touchInside = false; // the touch began on the strip
    bool touchIsOff = false, scrollingOff = false;
};
