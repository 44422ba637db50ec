#pragma once

#include "Classes/toolkit/QelButton.h"
#include "Classes/toolkit/QelMenuParts.h"

// A menu that does not swallow: a touch that it claims also reaches those who come after it.
template <class Base>
class QelSharingMenu : public Base {
public:
    using Base::Base;

    std::optional<engine::ClaimRule> claimRule() const override { return engine::ClaimRule{}; }
};

// Activates the item on which a touch is lifted, like any menu.
class MenuPanel : public QelSharingMenu<engine::Menu>, public QelMenuFactories<MenuPanel> {
public:
    using QelSharingMenu::QelSharingMenu;
};

// Activates every item that the finger slides onto or off, and the one on which it is lifted.
class QelMenuPanel : public QelCheckedMenu<QelSharingMenu<QelButton>>, public QelMenuFactories<QelMenuPanel> {
public:
    using QelCheckedMenu::QelCheckedMenu;

    static QelMenuPanel* btnAdd(engine::Node* parent, float x, float y, auto... itemsAndNull) {
        return addedTo(parent, create(itemsAndNull...), {x, y});
    }

    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;

private:
    Reports reports() const override { return {"QelMenuPanel", "Classes/QelMenuPanel", 156, 132, 145}; }
};

// Activates the item on which a touch comes down, and no other, whatever the finger does afterwards.
class QelPressMenu : public QelCheckedMenu<QelSharingMenu<QelButton>> {
public:
    using QelCheckedMenu::QelCheckedMenu;

    bool touchBegan(const engine::Touch& touch) override;
    void touchMoved(const engine::Touch& touch) override;
    void touchEnded(const engine::Touch& touch) override;
};

class QelBeganMenu : public QelPressMenu, public QelMenuFactories<QelBeganMenu> {
public:
    using QelPressMenu::QelPressMenu;

    static QelBeganMenu* btnAdd(engine::Node* parent, float x, float y, auto... itemsAndNull) {
        return addedTo(parent, create(itemsAndNull...), {x, y});
    }

private:
    Reports reports() const override { return {"QelBeganMenu", "Classes/QelBeganMenu", 153, 130, 142}; }
};

// Despite its name, it differs from QelBeganMenu only in the order of btnAdd's arguments.
class QelMoveMenu : public QelPressMenu, public QelMenuFactories<QelMoveMenu> {
public:
    using QelPressMenu::QelPressMenu;

    static QelMoveMenu* btnAdd(engine::MenuItem* first, engine::Node* parent, float x, float y, auto... restAndNull) {
        return addedTo(parent, create(first, restAndNull...), {x, y});
    }

private:
    Reports reports() const override { return {"QelMoveMenu", "Classes/QelMoveMenu", 153, 130, 142}; }
};
