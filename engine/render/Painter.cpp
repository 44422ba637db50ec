#include "engine/render/Painter.h"

namespace engine {

Painter::Painter() : white_(new Texture([] { return Image(1, 1, Color{}); })) {}

void Painter::begin(Size canvas) {
    targets_.resize(canvas == frame_.canvas ? targetsInUse_ : 0);
    targetsInUse_ = 0;
    frame_.canvas = canvas;
    frame_.batches.clear();
    frame_.vertices.clear();
    clip_ = Rect::of(canvas);
}

template <class VertexAt>
void Painter::fan(Texture& texture, bool blends, std::size_t cornerCount, VertexAt vertexAt) {
    if (cornerCount < 3 || clip_.empty())
        return;
    const auto continues = [&](const Batch& batch) {
        return batch.target.get() == target_ && batch.texture.get() == &texture && batch.clip == clip_ &&
               batch.blends == blends && !batch.isBackdrop;
    };
    if (frame_.batches.empty() || !continues(frame_.batches.back()))
        frame_.batches.push_back({target_, &texture, clip_, blends});
    frame_.batches.back().vertexCount += 3 * (cornerCount - 2);

    const Vertex hub = vertexAt(0);
    Vertex previous = vertexAt(1);
    for (std::size_t i = 2; i < cornerCount; ++i) {
        const Vertex next = vertexAt(i);
        frame_.vertices.insert(frame_.vertices.end(), {hub, previous, next});
        previous = next;
    }
}

void Painter::picture(Texture& texture, const Rect& area, const Transform& transform, Color color) {
    if (color == Color{0, 0, 0, 0} || intersection(transform.bounds(Rect::of(area.size())), clip_).empty())
        return;
    const std::array<Point, 4> box = area.corners();
    const bool whole = area == Rect::of(texture.size());
    const auto corners = whole ? std::span<const Point>(texture.coverage().outline) : box;
    const bool first = frame_.batches.empty();
    const bool blends = !texture.coverage().opaque || color.alpha != 255;
    fan(texture, blends, corners.size(), [&](std::size_t i) {
        return Vertex{transform(corners[i] - box[0]), texture.coordinatesOf(corners[i]), color};
    });
    if (first && !blends && whole && transform == Transform{} && area == clip_ && area.size() == canvas())
        frame_.batches.front().isBackdrop = true;
}

void Painter::picture(Texture& texture, const Transform& transform, Color color) {
    picture(texture, Rect::of(texture.size()), transform, color);
}

void Painter::fill(const Rect& rect, const Transform& transform, Color color) {
    picture(*white_, transform * Transform{{rect.width, 0}, {0, rect.height}, {rect.x, rect.y}}, color);
}

void Painter::polygon(Texture& texture, std::span<const Vertex> corners) {
    fan(texture, true, corners.size(), [corners](std::size_t i) { return corners[i]; });
}

Texture& Painter::freshTarget() {
    if (targetsInUse_ == targets_.size())
        targets_.emplace_back(new Texture(canvas()));
    const Ref<Texture>& target = targets_[targetsInUse_++];
    frame_.batches.push_back({.target = target, .texture = white_, .clip = Rect::of(canvas()), .clearsTarget = true});
    return *target;
}

} // namespace engine
