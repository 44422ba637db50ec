/*
 * Lays its items out in a line and follows one touch at a time across them. The item under the
 * touch is selected; lifting activates it, while a cancel only deselects it.
 */
#include "engine/scene/Menu.h"

namespace engine {

Menu::Menu(std::span<MenuItem* const> items) {
    setPosition(size().centre());
    setTouchEnabled(true);
    for (MenuItem* item : items)
        add(item);
}

void Menu::setTint(Color tint) {
    Layer::setTint(tint);
    for (const Ref<Node>& item : children())
        item->setTint(tint);
}

void Menu::setOpacity(std::uint8_t opacity) {
    Layer::setOpacity(opacity);
    for (const Ref<Node>& item : children())
        item->setOpacity(opacity);
}

void Menu::alignInRow(float padding) {
    lineUp(padding, {1, 0});
}

void Menu::alignInColumn(float padding) {
    lineUp(padding, {0, -1});
}

void Menu::lineUp(float padding, Point direction) {
    const auto extent = [direction](const Node& item) {
        return direction.x != 0 ? item.size().width * item.scale().x : item.size().height * item.scale().y;
    };
    // Starts one padding short, as there is one gap fewer than items. Widths 40 and 60 with
    // padding 10 give 110, so the centres lie at -35 and 25 around the origin.
    float total = -padding;
    for (const Ref<Node>& item : children())
        total += extent(*item) + padding;
    float edge = -total / 2;
    for (const Ref<Node>& item : children()) {
        item->setPosition(direction * (edge + extent(*item) / 2));
        edge += extent(*item) + padding;
    }
}

bool Menu::touchBegan(const Touch& touch) {
    if (tracking_ || !enabled_ || !visibleWithAncestors())
        return false;
    select(itemAt(touch));
    tracking_ = bool(selected_);
    return tracking_;
}

void Menu::touchMoved(const Touch& touch) {
    // Off every item nothing is selected, but tracking goes on, so the touch can slide back.
    select(itemAt(touch));
}

void Menu::touchEnded(const Touch& /*touch*/) {
    // The menu's state is cleared and the item held before activate(), whose action may remove
    // either.
    if (const Ref<MenuItem> item = stopTracking()) {
        item->setSelected(false);
        item->activate();
    }
}

void Menu::touchCancelled(const Touch& /*touch*/) {
    if (const Ref<MenuItem> item = stopTracking())
        item->setSelected(false);
}

MenuItem* Menu::itemAt(const Touch& touch) const {
    // Where items overlap, the first child wins.
    for (const Ref<Node>& child : children()) {
        auto* item = dynamic_cast<MenuItem*>(child.get());
        if (!item || !item->visible() || !item->enabled())
            continue;
        if (const auto point = item->fromCanvas(touch.location); point && Rect::of(item->size()).contains(*point))
            return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Deselecting first leaves an unchanged item selected.
    if (selected_)
        selected_->setSelected(false);
    selected_ = item;
    if (selected_)
        selected_->setSelected(true);
}

Ref<MenuItem> Menu::stopTracking() {
    tracking_ = false;
    return std::exchange(selected_, nullptr);
}

} // namespace engine
