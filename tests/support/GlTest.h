#pragma once

#include "engine/host/Window.h"
#include "engine/render/GlRenderer.h"
#include "tests/support/EngineTest.h"

// A base of GlTest, so that the window is there before the renderer and outlasts it.
struct TestWindow {
    TestWindow() {
        if (!window.failure().empty())
            throw std::runtime_error(window.failure());
    }

    engine::Window window{{"Velmora test", "", "", {}, ""}, engine::Size{384, 512}};
};

// An EngineTest that draws through a real GL context.
class GlTest : protected TestWindow, public EngineTest {
protected:
    GlTest() : EngineTest(std::make_unique<engine::GlRenderer>()) {}

    // What the player would see now, a pixel to a point.
    engine::Image look() {
        engine::Painter painter;
        painter.begin(engine::windowSize());
        engine().director.draw(painter);
        return renderer->drawToImage(painter.frame());
    }

    // The pixel at a point of the canvas.
    static engine::Color at(const engine::Image& image, engine::Point point) {
        return image.at(static_cast<int>(point.x), image.height - 1 - static_cast<int>(point.y));
    }
};

// Whether a pixel has this colour, give or take rounding.
inline auto looksLike(engine::Color wanted, int tolerance = 2) {
    const auto channel = [&](auto member) {
        return testing::Field(
            member, testing::AllOf(testing::Ge(wanted.*member - tolerance), testing::Le(wanted.*member + tolerance)));
    };
    return testing::AllOf(channel(&engine::Color::red), channel(&engine::Color::green), channel(&engine::Color::blue));
}
