/*
 * Turns drawing calls into a Frame: a list of vertices, and batches that say how each run of them
 * is drawn. Pictures, fills and polygons end in fan(), which lengthens the last batch while the
 * drawing state stays the same. begin() must come first in each frame.
 */
#include "engine/render/Painter.h"

#include <cmath>

namespace engine {

Painter::Painter() : white_(new Texture([] { return Image(1, 1, Color{}); })) {}

void Painter::begin(Size canvas) {
    // Targets have the canvas's size, so a new size drops them all; otherwise those the last frame
    // left unused go: of 5 with 3 used, 3 stay. Compared before frame_.canvas changes.
    targets_.resize(canvas == frame_.canvas ? targetsInUse_ : 0);
    targetsInUse_ = 0;
    frame_.canvas = canvas;
    frame_.batches.clear();
    frame_.vertices.clear();
    clip_ = Rect::of(canvas);
}

namespace {

bool whole(float value) {
    return std::round(value) == value;
}

// Whether the texture's pixels land on whole points, one to a point.
bool isAligned(const Rect& area, const Transform& transform) {
    return transform.xAxis == Point{1, 0} && transform.yAxis == Point{0, 1} && whole(transform.origin.x) &&
           whole(transform.origin.y) && whole(area.x) && whole(area.y);
}

} // namespace

template <class VertexAt>
void Painter::fan(Texture& texture, bool blends, bool aligned, std::size_t cornerCount, VertexAt vertexAt) {
    // With fewer than 3 corners there is no triangle, and the unsigned cornerCount - 2 below could
    // wrap.
    if (cornerCount < 3 || clip_.empty())
        return;
    // A backdrop stays a batch of its own, so that its flag speaks of one picture.
    const auto continues = [&](const Batch& batch) {
        return batch.target.get() == target_ && batch.texture.get() == &texture && batch.clip == clip_ &&
               batch.blends == blends && !batch.isBackdrop;
    };
    if (frame_.batches.empty() || !continues(frame_.batches.back()))
        frame_.batches.push_back(
            {.target = target_, .texture = &texture, .clip = clip_, .blends = blends, .aligned = true});
    Batch& batch = frame_.batches.back();
    // A fan of n corners is n - 2 triangles that share the first corner: 4 corners give 6
    // vertices.
    batch.vertexCount += 3 * (cornerCount - 2);
    batch.aligned = batch.aligned && aligned;

    const auto add = [&](const Vertex& vertex) {
        batch.tinted = batch.tinted || vertex.color != Color{} || vertex.depth != 1;
        frame_.vertices.push_back(vertex);
    };
    const Vertex hub = vertexAt(0);
    Vertex previous = vertexAt(1);
    for (std::size_t i = 2; i < cornerCount; ++i) {
        const Vertex next = vertexAt(i);
        for (const Vertex& vertex : {hub, previous, next})
            add(vertex);
        previous = next;
    }
}

void Painter::picture(Texture& texture, const Rect& area, const Transform& transform, Color color) {
    // All four must be zero to draw nothing: a colour with an alpha of 0 can still add light.
    if (color == Color{0, 0, 0, 0} || intersection(transform.bounds(Rect::of(area.size())), clip_).empty())
        return;
    const std::array<Point, 4> box = area.corners();
    const bool whole = area == Rect::of(texture.size());
    const auto corners = whole ? std::span<const Point>(texture.coverage().outline) : box;
    // Asked before fan() adds a batch. Inside captured() it is false, as freshTarget() has added
    // one, so a backdrop is on the surface.
    const bool first = frame_.batches.empty();
    const bool blends = !texture.coverage().opaque || color.alpha != 255;
    fan(texture, blends, isAligned(area, transform), corners.size(), [&](std::size_t i) {
        return Vertex{transform(corners[i] - box[0]), texture.coordinatesOf(corners[i]), color};
    });
    if (first && !blends && whole && transform == Transform{} && area == clip_ && area.size() == canvas())
        frame_.batches.front().isBackdrop = true;
}

void Painter::picture(Texture& texture, const Transform& transform, Color color) {
    picture(texture, Rect::of(texture.size()), transform, color);
}

void Painter::fill(const Rect& rect, const Transform& transform, Color color) {
    // Stretches the one white pixel: for a rect at (10, 20) of 30 by 40, its corner (1, 1) lands
    // on (40, 60) before `transform`.
    picture(*white_, transform * Transform{{rect.width, 0}, {0, rect.height}, {rect.x, rect.y}}, color);
}

void Painter::polygon(Texture& texture, std::span<const Vertex> corners) {
    if (corners.empty())
        return;
    Point low = corners.front().position;
    Point high = low;
    for (const Vertex& corner : corners) {
        low = {std::min(low.x, corner.position.x), std::min(low.y, corner.position.y)};
        high = {std::max(high.x, corner.position.x), std::max(high.y, corner.position.y)};
    }
    if (intersection({low.x, low.y, high.x - low.x, high.y - low.y}, clip_).empty())
        return; // as a picture is
    fan(texture, true, false, corners.size(), [corners](std::size_t i) { return corners[i]; });
}

Texture& Painter::freshTarget() {
    if (targetsInUse_ == targets_.size())
        targets_.emplace_back(new Texture(canvas()));
    const Ref<Texture>& target = targets_[targetsInUse_++];
    // Pushed without vertices, so the target is cleared even if nothing is painted into it.
    frame_.batches.push_back({.target = target, .texture = white_, .clip = Rect::of(canvas()), .clearsTarget = true});
    return *target;
}

} // namespace engine
