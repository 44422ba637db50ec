/*
 * Cuts out the part of a sprite's picture that stands for the percentage. The part is made of
 * quads in fractions of the size, one for a bar and up to four for a sweep, and paintPart() gives
 * their corners matching places on the canvas and in the texture, so the picture is cropped, not
 * squeezed.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setSize(sprite->size());
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN fails the comparison and becomes 0.
    percentage_ = percentage > 0 ? std::min(percentage, 100.f) : 0;
}

void ProgressTimer::paint(Painter& painter, const Transform& toCanvas) const {
    if (!sprite_ || !sprite_->texture())
        return;
    if (kind_ == Kind::bar) {
        paintPart(painter, toCanvas, bar());
        return;
    }
    const float quarters = percentage_ / 25;
    // 60 percent is 2.4 quarters: two whole ones, then one swept by 0.4.
    for (std::size_t quarter = 0; static_cast<float>(quarter) < quarters; ++quarter)
        paintPart(painter, toCanvas, sweptQuarter(quarter, std::min(quarters - static_cast<float>(quarter), 1.f)));
}

ProgressTimer::Quad ProgressTimer::bar() const {
    // With a rate of {1, 0} and a midpoint of {0, 0}, 25 percent hides 0.75 of the width and
    // leaves x from 0 to 0.25.
    const Point hidden = barChangeRate_ * (1 - percentage_ / 100);
    const Point low{hidden.x * midpoint_.x, hidden.y * midpoint_.y};
    const Point high = low + Point{1, 1} - hidden;
    return {low, {high.x, low.y}, high, {low.x, high.y}};
}

// The spokes from the midpoint straight to the four edges part the picture into quarters.
ProgressTimer::Quad ProgressTimer::sweptQuarter(std::size_t quarter, float swept) const {
    const Quad spokes{{{0, 1 - midpoint_.y}, {1 - midpoint_.x, 0}, {0, -midpoint_.y}, {-midpoint_.x, 0}}};
    const Point from = spokes[quarter];
    const Point to = spokes[(quarter + 1) % spokes.size()];
    const Point heading{std::cos(radians(90 * swept)), std::sin(radians(90 * swept))};
    const Point hand = heading * (1 / std::max(heading.x, heading.y)); // long enough to reach the edge
    // Up to half a quarter the last two corners coincide, leaving a triangle; beyond that, the
    // third stays in the picture's corner while the fourth moves along the next edge.
    return {midpoint_, midpoint_ + from, midpoint_ + from + to * hand.y, midpoint_ + from * hand.x + to * hand.y};
}

void ProgressTimer::paintPart(Painter& painter, const Transform& toCanvas, const Quad& part) const {
    Texture& texture = *sprite_->texture();
    const Rect area = sprite_->area();
    std::array<Vertex, 4> corners;
    std::transform(part.begin(), part.end(), corners.begin(), [&](Point fraction) {
        const Point point{fraction.x * area.width, fraction.y * area.height};
        return Vertex{toCanvas(point), texture.coordinatesOf(Point{area.x, area.y} + point),
                      sprite_->color().premultiplied()};
    });
    painter.polygon(texture, corners);
}

} // namespace engine
