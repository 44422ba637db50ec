/*
 * Sorts a frame's batches into those that a kept picture already shows and those still to be
 * drawn. split() first looks for the whole kept set in the new frame; if that fails, it drops the
 * set and chooses another from what this frame shares with the last. A Place walks batches and
 * vertices in step, since the vertices of all batches lie in one array. Both passes collect the
 * pixels of left-out batches in overKept_, which each clears before use.
 */
#include "engine/render/FrameCache.h"

#include "engine/render/ChangedArea.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace engine {
namespace {

// Copying the kept picture costs about what a full-canvas backdrop does, so the rest has to be worth more than that.
constexpr float worthwhileShare = 1.05f; // of the canvas's area

using Place = FrameCache::Place;

std::span<const Vertex> verticesOf(const Frame& frame, Place place) {
    return {frame.vertices.data() + place.vertex, frame.batches[place.batch].vertexCount};
}

bool same(const Frame& a, Place inA, const Frame& b, Place inB) {
    return a.batches[inA.batch] == b.batches[inB.batch] && std::ranges::equal(verticesOf(a, inA), verticesOf(b, inB));
}

// Looks for the batch from `from` on, and if it is there, moves `from` past it.
bool find(const Frame& frame, Place place, const Frame& in, Place& from) {
    // The search only goes forward, so matches keep their order: with A B C before and A C B now,
    // A and C are found and B is not. A failed search leaves `from` alone, so later batches can
    // still match.
    for (Place candidate = from; candidate.batch < in.batches.size(); candidate.next(in))
        if (same(frame, place, in, candidate)) {
            from = candidate;
            from.next(in);
            return true;
        }
    return false;
}

// A target's pixels can change while the batch that shows it stays equal, so comparing batches
// wouldn't notice.
bool mayBeKept(const Batch& batch) {
    return !batch.texture->isTarget();
}

float area(std::span<const Vertex> triangles) {
    float twice = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Point b = triangles[i + 1].position - triangles[i].position;
        const Point c = triangles[i + 2].position - triangles[i].position;
        // The cross product is twice a triangle's area, signed by its winding. A 4 by 3 quad adds
        // 12 twice, and half of that is 12.
        twice += std::abs(b.x * c.y - c.x * b.y);
    }
    return twice / 2;
}

} // namespace

FrameCache::FrameCache() {
    split_.batches.reserve(kept_.batches.capacity());
    overKept_.reserve(kept_.batches.capacity());
}

const Kept& FrameCache::split(const Frame& before, const Frame& frame, Size surface, bool drawnByParts) {
    split_.batches.assign(frame.batches.size(), false);
    split_.renewed = false;
    split_.used = surface == surface_ && keepsAgain(frame);
    if (!split_.used) {
        // Has to be set before renew(), whose footprints are measured in this surface's pixels.
        surface_ = surface;
        renew(before, frame, drawnByParts);
    }
    return split_;
}

// With no batches kept, keepsAgain() fails, so the next split() chooses anew.
void FrameCache::forget() {
    kept_.batches.clear();
    kept_.vertices.clear();
}

// Finds the kept batches in the frame, in their order.
bool FrameCache::keepsAgain(const Frame& frame) {
    if (kept_.batches.empty() || kept_.canvas != frame.canvas)
        return false;
    Place next;
    // The picture can't lose a single batch, so all have to turn up. With A B kept, a frame A X B
    // marks the first and last, and X must then not touch B.
    for (Place place; place.batch < frame.batches.size() && next.batch < kept_.batches.size(); place.next(frame))
        if (same(frame, place, kept_, next)) {
            split_.batches[place.batch] = true;
            next.next(kept_);
        }
    // The overlap test reads the marks set above, so it comes last.
    return next.batch == kept_.batches.size() && !drawsOverKept(frame);
}

// Keeps what the frame before had too, as far as it is worth it.
void FrameCache::renew(const Frame& before, const Frame& frame, bool drawnByParts) {
    forget();
    // keepsAgain() may have failed halfway and left marks.
    split_.batches.assign(frame.batches.size(), false);
    kept_.canvas = frame.canvas;
    if (before.canvas != frame.canvas)
        return;
    overKept_.clear();
    float keptArea = 0;
    Place searched;
    for (Place place; place.batch < frame.batches.size(); place.next(frame)) {
        const Batch& batch = frame.batches[place.batch];
        // It doesn't touch the surface, so it can neither be kept nor cover anything there.
        if (batch.target)
            continue;
        const PixelRect covered = footprint(frame, place);
        if (mayBeKept(batch) && find(frame, place, before, searched) &&
            std::ranges::none_of(overKept_, [&](const PixelRect& over) { return over.meets(covered); })) {
            split_.batches[place.batch] = true;
            keptArea += area(verticesOf(frame, place));
        } else {
            // A batch left out also bars later ones that meet it: a still label over a moving
            // picture is redrawn, one beside it can be kept.
            overKept_.push_back(covered);
        }
    }
    // On an 800 by 600 canvas more than 504000 square points are needed, so a backdrop of 480000
    // alone isn't enough. Drawn by parts, any area above 0 will do.
    if (keptArea <= (drawnByParts ? 0 : worthwhileShare * frame.canvas.width * frame.canvas.height)) {
        split_.batches.assign(frame.batches.size(), false);
        return;
    }

    // `renewed` has the renderer redraw the kept picture before it copies it.
    split_.used = split_.renewed = true;
    for (Place place; place.batch < frame.batches.size(); place.next(frame))
        if (split_.batches[place.batch]) {
            const std::span<const Vertex> vertices = verticesOf(frame, place);
            kept_.batches.push_back(frame.batches[place.batch]);
            kept_.vertices.insert(kept_.vertices.end(), vertices.begin(), vertices.end());
        }
}

// Whether a batch that isn't kept touches a pixel of a kept one drawn after it.
bool FrameCache::drawsOverKept(const Frame& frame) {
    // Only batches before a kept one matter; those after it are drawn over the copy, as they
    // should be.
    overKept_.clear();
    for (Place place; place.batch < frame.batches.size(); place.next(frame)) {
        const bool kept = split_.batches[place.batch];
        if (!kept && frame.batches[place.batch].target)
            continue;
        const PixelRect covered = footprint(frame, place);
        if (!kept)
            overKept_.push_back(covered);
        else if (std::ranges::any_of(overKept_, [&](const PixelRect& over) { return over.meets(covered); }))
            return true;
    }
    return false;
}

PixelRect FrameCache::footprint(const Frame& frame, Place place) const {
    return footprintOf(verticesOf(frame, place), frame.batches[place.batch].clip, frame.canvas, surface_);
}

} // namespace engine
