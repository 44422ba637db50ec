/*
 * Shows a texture or part of one; the show() overloads end in the private one, which sets texture,
 * area and node size together.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Painter.h"

namespace engine {

Sprite::Sprite(Texture* texture) {
    setAnchor({0.5f, 0.5f});
    show(texture);
}

void Sprite::show(Texture* texture) {
    show(texture, texture ? Rect::of(texture->size()) : Rect{});
}

void Sprite::show(const SpriteFrame& frame) {
    show(frame.texture.get(), frame.area);
}

void Sprite::show(Texture* texture, Rect area) {
    texture_ = texture;
    area_ = area;
    setSize(area.size());
}

void Sprite::paint(Painter& painter, const Transform& toCanvas) const {
    if (!texture_)
        return;
    const Point centre = area_.size().centre();
    // Mirroring about the area's centre keeps a flipped picture in its place.
    painter.picture(*texture_, area_, toCanvas * Transform::place(centre, centre, mirror_, 0), color().premultiplied());
}

} // namespace engine
