#pragma once

#include "engine/scene/Sprite.h"

#include <array>

namespace engine {

// Shows a percentage of a sprite's picture, in that sprite's colour and opacity. It is placed by its centre.
class ProgressTimer : public Node {
public:
    enum class Kind {
        radial, // sweeps clockwise about the midpoint, from straight above it
        bar,    // grows out of the midpoint
    };

    ProgressTimer() { setAnchor({0.5f, 0.5f}); }

    // Takes on the sprite's size. The sprite is held, but does not become a child.
    void setSprite(Sprite* sprite);
    Sprite* sprite() const { return sprite_.get(); }

    // Kept from 0 to 100.
    void setPercentage(float percentage);
    float percentage() const { return percentage_; }

    void setKind(Kind kind) { kind_ = kind; }
    void setMidpoint(Point midpoint) { midpoint_ = midpoint; } // in fractions of the size

    // How much of a bar's width and of its height depends on the percentage; the rest always shows.
    void setBarChangeRate(Point rate) { barChangeRate_ = rate; }

protected:
    void paint(Painter& painter, const Transform& toCanvas) const override;

private:
    using Quad = std::array<Point, 4>; // in fractions of the size

    Quad bar() const;
    Quad sweptQuarter(std::size_t quarter, float swept) const;
    void paintPart(Painter& painter, const Transform& toCanvas, const Quad& part) const;

    Ref<Sprite> sprite_;
    Kind kind_ = Kind::radial;
    float percentage_ = 0;
    Point midpoint_{0.5f, 0.5f}, barChangeRate_{1, 1};
};

} // namespace engine
