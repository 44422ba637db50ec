/*
 * Menus that activate items before the finger is lifted: one as it slides between them, the other
 * as it comes down.
 */
#include "Classes/toolkit/QelTouchMenus.h"

void QelMenuPanel::touchMoved(const engine::Touch& touch) {
    checkMoved();
    const engine::Ref<engine::MenuItem> left = selectedItem();
    const engine::Ref<engine::MenuItem> entered = itemAt(touch);
    // Moving within one item, or outside them all, changes nothing.
    if (entered == left)
        return;
    select(nullptr);
    if (left)
        left->activate();
    select(entered.get());
    if (entered)
        entered->activate();
}

void QelMenuPanel::touchEnded(const engine::Touch& touch) {
    checkEnded();
    QelCheckedMenu::touchEnded(touch);
}

bool QelPressMenu::touchBegan(const engine::Touch& touch) {
    if (!QelCheckedMenu::touchBegan(touch))
        return false;
    selectedItem()->activate();
    return true;
}

void QelPressMenu::touchMoved(const engine::Touch& touch) {
    checkMoved();
    QelCheckedMenu::touchMoved(touch);
}

void QelPressMenu::touchEnded(const engine::Touch& /*touch*/) {
    checkEnded();
    // The base's touchEnded isn't called, as the item was already activated when the touch came
    // down.
    select(nullptr);
    stopTracking();
}
