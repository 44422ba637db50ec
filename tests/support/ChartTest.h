#pragma once

#include "tests/support/GlTest.h"

// A GlTest on a small canvas, with pictures in which every pixel tells where it comes from.
class ChartTest : public GlTest {
protected:
    static constexpr engine::Size canvas{96, 128};
    enum class Hue { red, blue };

    ChartTest() { engine().view = {canvas, canvas}; }

    // A sprite that fills the rectangle. Its hue grows to the right, and green grows downwards.
    static engine::Sprite* chart(Hue hue, engine::Rect rect = engine::Rect::of(canvas)) {
        engine::Image image(static_cast<int>(rect.width), static_cast<int>(rect.height));
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const auto strength = static_cast<std::uint8_t>(60 + 2 * x);
                const auto green = static_cast<std::uint8_t>(2 * y);
                image.at(x, y) =
                    hue == Hue::red ? engine::Color{strength, green, 0} : engine::Color{0, green, strength};
            }
        }
        auto* sprite = engine::make<engine::Sprite>(engine::make<engine::Texture>([image] { return image; }));
        sprite->setPosition(rect.centre());
        return sprite;
    }

    // Whether the two are the same, give or take rounding.
    static bool alike(engine::Color a, engine::Color b) {
        return std::abs(a.red - b.red) <= 1 && std::abs(a.green - b.green) <= 1 && std::abs(a.blue - b.blue) <= 1;
    }
    static bool alike(const engine::Image& a, const engine::Image& b) {
        return std::ranges::equal(a.pixels, b.pixels, [](engine::Color p, engine::Color q) { return alike(p, q); });
    }

    // Four rows of four samples from a rectangle of the image, the top row first. R and B are red and blue as one of
    // the originals has them there, r and b are moved or dimmed, + is a blend of both, and a dot is black.
    static std::string sketch(const engine::Image& image, const std::vector<engine::Image>& originals,
                              engine::Rect rect = engine::Rect::of(canvas)) {
        std::string letters;
        for (const float y : {0.9f, 0.65f, 0.35f, 0.1f}) {
            for (const float x : {0.12f, 0.37f, 0.63f, 0.88f}) {
                const engine::Point point{rect.x + x * rect.width, rect.y + y * rect.height};
                const engine::Color pixel = at(image, point);
                const bool original = std::ranges::any_of(
                    originals, [&](const engine::Image& other) { return alike(at(other, point), pixel); });
                letters += (original ? ".RB+" : ".rb+")[(pixel.red > 0 ? 1 : 0) + (pixel.blue > 0 ? 2 : 0)];
            }
            letters += ' ';
        }
        letters.pop_back();
        return letters;
    }
};
