#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Where a frame can look different from the one before it on the same surface, as a few rectangles, so that a surface
// that still shows the frame before need only be drawn there. On a software renderer a frame costs what it fills, and
// on most screens only a few small things move.
class ChangedArea {
public:
    // More than most frames need; one that needs more grows them.
    ChangedArea() {
        rects_.reserve(512);
        separated_.reserve(512);
        pieces_.reserve(512);
    }

    // No two share a pixel. Empty if the frame is better drawn whole: when its batches don't line up with those
    // before, when it draws into a texture, whose picture can't be followed, or when most of it changed.
    const std::vector<PixelRect>& between(const Frame& before, const Frame& frame, Size surface);

    // The rectangles of the last between(), with these added: where a surface that holds an older frame differs from
    // the new one. Empty, as before, if the frame is better drawn whole.
    const std::vector<PixelRect>& widened(std::span<const PixelRect> older, Size surface);

private:
    void settle(const PixelRect& whole);
    void add(PixelRect rect);
    void mergeNeighbours();
    void separate();
    void joinOverlapping();

    std::vector<PixelRect> rects_;
    std::vector<PixelRect> separated_, pieces_; // for separate()
};

// The pixels that these triangles may touch on a surface of this size, within the clip, and a pixel more all round.
PixelRect footprintOf(std::span<const Vertex> triangles, const Rect& clip, Size canvas, Size surface);

// Whether each piece of these triangles, as the changed area counts them, lies within one of the rectangles.
bool eachPieceWithin(std::span<const Vertex> triangles, const Rect& clip, Size canvas, Size surface,
                     std::span<const PixelRect> rects);

} // namespace engine
