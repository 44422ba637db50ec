#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A picture, placed by its centre. Without a texture it is blank, and has no size.
class Sprite : public Node {
public:
    explicit Sprite(Texture* texture = nullptr);

    // Shows all of a texture, or one frame, and takes on its size.
    void show(Texture* texture);
    void show(const SpriteFrame& frame);

    // Keeps the area that is shown, and so the size.
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* texture() const { return texture_.get(); }
    Rect area() const { return area_; }

    void setFlippedX(bool flipped) { mirror_.x = flipped ? -1 : 1; }
    void setFlippedY(bool flipped) { mirror_.y = flipped ? -1 : 1; }

protected:
    void paint(Painter& painter, const Transform& toCanvas) const override;

private:
    void show(Texture* texture, Rect area);

    Ref<Texture> texture_;
    Rect area_;
    Point mirror_{1, 1};
};

} // namespace engine
