#pragma once

#include "Classes/toolkit/QelAssert.h"
#include "Classes/toolkit/QelList.h"
#include "engine/core/Array.h"
#include "engine/scene/Menu.h"

#include <string>

// What the touch menus and the scrolling menus are made of.

// The factories of one menu class. A null array, like a list without items, gives an empty menu.
template <class Menu>
struct QelMenuFactories {
    static Menu* createWithArray(const engine::Array* items) {
        return engine::make<Menu>(engine::itemsOf<engine::MenuItem>(items));
    }
    static Menu* createWithItems(engine::MenuItem* first, std::va_list rest) {
        return engine::make<Menu>(upToNull(first, rest));
    }
    static Menu* create(auto... itemsAndNull) {
        return engine::make<Menu>(upToNull<engine::MenuItem>({itemsAndNull...}));
    }
};

// A menu that reports a touch call-back which comes while it tracks no touch, and then carries on.
template <class Base>
class QelCheckedMenu : public Base {
public:
    using Base::Base;

    void touchCancelled(const engine::Touch& touch) override {
        check("touchCancelled", reports().cancelledLine);
        Base::touchCancelled(touch);
    }

protected:
    // How the reports of one class are known in the log.
    struct Reports {
        const char* menu;
        const char* sourcePath;
        int movedLine, endedLine, cancelledLine;
    };
    virtual Reports reports() const = 0;

    void checkMoved() const { check("touchMoved", reports().movedLine); }
    void checkEnded() const { check("touchEnded", reports().endedLine); }

private:
    void check(const char* callBack, int line) const {
        if (this->tracking())
            return;
        const std::string message = std::string(reports().menu) + ": " + callBack + " while no touch is tracked";
        qelAssertFailed(message.c_str(), reports().sourcePath, callBack, line);
    }
};
