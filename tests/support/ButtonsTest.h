#pragma once

#include "Classes/toolkit/QelButtonImage.h"
#include "tests/support/EngineTest.h"

// An EngineTest with buttons that note when they are activated.
class ButtonsTest : public EngineTest {
protected:
    QelButtonImage* button(char name, engine::Point position = {}, int width = 100, int height = 100) {
        auto* item = engine::make<QelButtonImage>(engine::MenuItem::Pictures{plainTexture(width, height), {}, {}},
                                                  [this, name](engine::MenuItem&) { activated_ += name; });
        item->setPosition(position);
        return item;
    }

    // The names of those activated since the last time of asking.
    std::string takeActivated() { return std::exchange(activated_, {}); }

    // Calls the three later touch call-backs of a menu that tracks no touch, and expects a report of each.
    void expectReportsOfStrayTouches(engine::Layer* menu, const std::string& path, int moved, int ended,
                                     int cancelled) {
        const auto reportOf = [&](const std::string& callBack, int line) {
            return testing::ElementsAre(
                testing::StartsWith("Assert failed: "),
                testing::EndsWith(path + " function:" + callBack + " line:" + std::to_string(line)));
        };
        const engine::Touch offAllItems{0, {-1000, -1000}};
        EXPECT_FALSE(menu->touchBegan(offAllItems));
        menu->touchEnded(offAllItems);
        EXPECT_THAT(log.takeErrors(), reportOf("touchEnded", ended));
        menu->touchMoved(offAllItems);
        EXPECT_THAT(log.takeErrors(), reportOf("touchMoved", moved));
        menu->touchCancelled(offAllItems);
        EXPECT_THAT(log.takeErrors(), reportOf("touchCancelled", cancelled));
    }

private:
    std::string activated_;
};
