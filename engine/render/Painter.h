#pragma once

#include "engine/render/Renderer.h"

#include <span>

namespace engine {

// Records a Frame. It reuses its memory, so a frame like the one before allocates nothing.
class Painter {
public:
    Painter();

    void begin(Size canvas);
    const Frame& frame() const { return frame_; }
    Size canvas() const { return frame_.canvas; }

    // Draws `area` of the texture with its bottom left at the transform's origin. Colours are premultiplied.
    void picture(Texture& texture, const Rect& area, const Transform& transform, Color color = {});
    void picture(Texture& texture, const Transform& transform, Color color = {});
    void fill(const Rect& rect, const Transform& transform, Color color);

    // A convex polygon, in canvas points.
    void polygon(Texture& texture, std::span<const Vertex> corners);
    void fill(std::span<const Vertex> corners) { polygon(*white_, corners); }

    // Keeps what `paint` draws inside a rectangle of the canvas.
    template <class Paint>
    void clipped(const Rect& rect, Paint paint) {
        const Rect outer = std::exchange(clip_, intersection(clip_, rect));
        paint();
        clip_ = outer;
    }

    // Diverts what `paint` draws into a transparent texture of the canvas's size, good until the next frame.
    template <class Paint>
    Texture& captured(Paint paint) {
        const Rect outerClip = std::exchange(clip_, Rect::of(canvas()));
        Texture* outerTarget = std::exchange(target_, &freshTarget());
        paint();
        clip_ = outerClip;
        return *std::exchange(target_, outerTarget);
    }

private:
    template <class VertexAt>
    void fan(Texture& texture, bool blends, bool aligned, std::size_t cornerCount, VertexAt vertexAt);
    Texture& freshTarget();

    Frame frame_;
    Rect clip_;
    Texture* target_ = nullptr;
    Ref<Texture> white_;
    std::vector<Ref<Texture>> targets_;
    std::size_t targetsInUse_ = 0;
};

} // namespace engine
