#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Decides which batches of a frame are kept in a picture of their own, drawn once and then copied into every frame
// that still has them, under the batches that change. Most of a screen stands still, and on a software renderer a
// frame costs what it fills.
//
// A kept batch is drawn before all that aren't kept, so it is only kept while nothing drawn before it in the frame,
// and left out, can touch its pixels. A batch is taken in when the picture is made again: if it is the same as in the
// frame before, and it draws on the surface from a texture that isn't drawn into.
class FrameCache {
public:
    FrameCache();

    // `before` is the frame drawn last, and `surface` is in pixels. The answer is good until the next call. A frame
    // that is drawn only where it changed keeps whatever it can, as the kept picture is then what it starts from.
    const Kept& split(const Frame& before, const Frame& frame, Size surface, bool drawnByParts = false);

    // The kept picture is lost.
    void forget();

    // A batch of a frame, and where its vertices start.
    struct Place {
        std::size_t batch = 0, vertex = 0;

        void next(const Frame& frame) { vertex += frame.batches[batch++].vertexCount; }
    };

private:
    bool keepsAgain(const Frame& frame);
    void renew(const Frame& before, const Frame& frame, bool drawnByParts);
    bool drawsOverKept(const Frame& frame);
    PixelRect footprint(const Frame& frame, Place place) const;

    Kept split_;
    Frame kept_; // the kept batches and their vertices, or no batches
    Size surface_;
    std::vector<PixelRect> overKept_;
};

} // namespace engine
