/*
 * Wraps menu items in a menu and, for btnAdd, puts it under a parent. The overloads take item and
 * parent in either order, make the menu with holding and pass it to addedTo, which also gets the
 * position if there is one. The other methods forward to the engine's menu.
 */
#pragma once

#include "Classes/toolkit/QelNode.h"
#include "engine/core/Array.h"
#include "engine/scene/Menu.h"

// A menu.
class QelButton : public QelNode<engine::Menu> {
public:
    using QelNode::QelNode;

    // A menu of exactly one item, or null for a null item. Further arguments are accepted and never read.
    template <class... Unread>
    static QelButton* btnAdd(engine::Node* parent, engine::MenuItem* item, Unread... /*unread*/) {
        return addedTo(parent, holding(item));
    }

    template <class... Unread>
    static QelButton* btnAdd(engine::MenuItem* item, engine::Node* parent, Unread... /*unread*/) {
        return addedTo(parent, holding(item));
    }

    // Being more specialised, this overload wins when two numbers follow the parent, and takes
    // them as the position. With (item, parent, 10, 20) the menu goes to {10, 20}; with (item,
    // parent, 10) the overload above is chosen and the number is dropped.
    template <class X, class Y, class... Unread>
    requires std::is_arithmetic_v<X> && std::is_arithmetic_v<Y>
    static QelButton* btnAdd(engine::MenuItem* item, engine::Node* parent, X x, Y y, Unread... /*unread*/) {
        return addedTo(parent, holding(item), {static_cast<float>(x), static_cast<float>(y)});
    }

    // The new menu has no parent yet; the caller adds it.
    static QelButton* btnAddWithArray(const engine::Array* items) {
        return engine::make<QelButton>(engine::itemsOf<engine::MenuItem>(items));
    }

    void applyEnabled(bool enabled) { setEnabled(enabled); }
    bool fetchEnable() const { return enabled(); }
    void applyTouchEnabled(bool enabled) { setTouchEnabled(enabled); }
    bool fetchTouchEnable() const { return touchEnabled(); }

    void alignItemsHorizontallyWithPadding(float padding) { alignInRow(padding); }
    void alignItemsHorizontally() { alignInRow(defaultPadding); }
    void alignItemsVerticallyWithPadding(float padding) { alignInColumn(padding); }
    void alignItemsVertically() { alignInColumn(defaultPadding); }

private:
    static constexpr float defaultPadding = 5;

    static QelButton* holding(engine::MenuItem* item) {
        // The span covers the parameter itself, so it is valid only during this call. The menu's
        // constructor must copy the pointer out of it.
        return item ? engine::make<QelButton>(std::span(&item, 1)) : nullptr;
    }
};
