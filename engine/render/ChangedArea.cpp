#include "engine/render/ChangedArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Each rectangle is drawn on its own, and beginning one costs a software renderer about what filling this many pixels
// does; so two are drawn as one where that fills no more than this many more.
constexpr long pixelsWorthARectangle = 4096;
constexpr std::size_t mostRectangles = 24;
// Beyond this share of the surface, drawing it whole costs no more.
constexpr float mostShare = 0.6f;
// A batch in which more of its quads moved is taken as a whole.
constexpr std::size_t mostPieces = 64;
constexpr std::size_t verticesInAPiece = 6; // two triangles: a particle, or a quad of text

// Drawn the same way, if not with the same vertices.
bool alike(const Batch& a, const Batch& b) {
    return a.target == b.target && a.texture == b.texture && a.clip == b.clip && a.blends == b.blends &&
           a.clearsTarget == b.clearsTarget && a.isBackdrop == b.isBackdrop && a.aligned == b.aligned &&
           a.tinted == b.tinted;
}

} // namespace

PixelRect footprintOf(std::span<const Vertex> triangles, const Rect& clip, Size canvas, Size surface) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    Point low{infinity, infinity};
    Point high{-infinity, -infinity};
    for (const Vertex& vertex : triangles) {
        low = {std::min(low.x, vertex.position.x), std::min(low.y, vertex.position.y)};
        high = {std::max(high.x, vertex.position.x), std::max(high.y, vertex.position.y)};
    }
    if (!(low.x <= high.x && low.y <= high.y))
        return {};
    const Point scale{surface.width / canvas.width, surface.height / canvas.height};
    // On the surface first, as far beyond it the pixels are no int; and no number is at its start.
    const auto onSurface = [](float pixels, float side) { return std::max(0.f, std::min(pixels, side)); };
    const auto below = [&](float points, float limit, float factor, float side) {
        return static_cast<int>(std::floor(onSurface(std::max(points, limit) * factor, side))) - 1;
    };
    const auto above = [&](float points, float limit, float factor, float side) {
        return static_cast<int>(std::ceil(onSurface(std::min(points, limit) * factor, side))) + 1;
    };
    return {below(low.x, clip.x, scale.x, surface.width), below(low.y, clip.y, scale.y, surface.height),
            above(high.x, clip.right(), scale.x, surface.width), above(high.y, clip.top(), scale.y, surface.height)};
}

const std::vector<PixelRect>& ChangedArea::between(const Frame& before, const Frame& frame, Size surface) {
    rects_.clear();
    if (before.canvas != frame.canvas || before.batches.size() != frame.batches.size())
        return rects_;
    const PixelRect whole{0, 0, static_cast<int>(surface.width), static_cast<int>(surface.height)};
    const auto footprint = [&](const Frame& of, const Batch& batch, std::size_t from, std::size_t count) {
        return footprintOf({of.vertices.data() + from, count}, batch.clip, frame.canvas, surface).within(whole);
    };
    std::size_t firstWas = 0;
    std::size_t firstIs = 0;
    for (std::size_t index = 0; index < frame.batches.size(); ++index) {
        const Batch& was = before.batches[index];
        const Batch& is = frame.batches[index];
        if (was.target || is.target || was.clearsTarget || is.clearsTarget) {
            rects_.clear();
            return rects_;
        }
        // Where it was and where it is, piece by piece, if the batch is drawn as before; a batch of particles loses
        // and gains some.
        const bool drawnAlike = alike(was, is);
        const std::size_t rectsBefore = rects_.size();
        const std::size_t longer = std::max(was.vertexCount, is.vertexCount);
        for (std::size_t from = 0; drawnAlike && from < longer; from += verticesInAPiece) {
            const std::size_t wasSize = std::min(verticesInAPiece, was.vertexCount - std::min(from, was.vertexCount));
            const std::size_t isSize = std::min(verticesInAPiece, is.vertexCount - std::min(from, is.vertexCount));
            const auto wasAt = before.vertices.begin() + static_cast<std::ptrdiff_t>(firstWas + from);
            const auto isAt = frame.vertices.begin() + static_cast<std::ptrdiff_t>(firstIs + from);
            if (wasSize == isSize && std::equal(isAt, isAt + static_cast<std::ptrdiff_t>(isSize), wasAt))
                continue;
            add(footprint(before, was, firstWas + from, wasSize));
            add(footprint(frame, is, firstIs + from, isSize));
            if (rects_.size() - rectsBefore > 2 * mostPieces)
                break;
        }
        if (!drawnAlike || rects_.size() - rectsBefore > 2 * mostPieces) {
            rects_.resize(rectsBefore);
            add(footprint(before, was, firstWas, was.vertexCount));
            add(footprint(frame, is, firstIs, is.vertexCount));
        }
        firstWas += was.vertexCount;
        firstIs += is.vertexCount;
    }
    settle(whole);
    return rects_;
}

const std::vector<PixelRect>& ChangedArea::widened(std::span<const PixelRect> older, Size surface) {
    if (rects_.empty())
        return rects_;
    const PixelRect whole{0, 0, static_cast<int>(surface.width), static_cast<int>(surface.height)};
    for (const PixelRect& rect : older)
        add(rect.within(whole));
    settle(whole);
    return rects_;
}

void ChangedArea::settle(const PixelRect& whole) {
    mergeNeighbours();
    long area = 0;
    for (const PixelRect& rect : rects_)
        area += rect.area();
    // Nothing that shows changed, though the frames differ; or so much did that drawing it whole costs no more.
    if (rects_.empty() || static_cast<float>(area) > mostShare * static_cast<float>(whole.area()))
        rects_.clear();
}

bool eachPieceWithin(std::span<const Vertex> triangles, const Rect& clip, Size canvas, Size surface,
                     std::span<const PixelRect> rects) {
    const PixelRect whole{0, 0, static_cast<int>(surface.width), static_cast<int>(surface.height)};
    for (std::size_t from = 0; from < triangles.size(); from += verticesInAPiece) {
        const PixelRect piece =
            footprintOf(triangles.subspan(from, std::min(verticesInAPiece, triangles.size() - from)), clip, canvas,
                        surface)
                .within(whole);
        if (!piece.empty() && std::ranges::none_of(rects, [&](const PixelRect& rect) { return rect.holds(piece); }))
            return false;
    }
    return true;
}

void ChangedArea::add(PixelRect rect) {
    if (!rect.empty())
        rects_.push_back(rect);
}

// Cuts rectangles that overlap apart; then joins those whose joining fills few more pixels than they do apart, and the
// cheapest pairs until there are few enough.
void ChangedArea::mergeNeighbours() {
    std::erase_if(rects_, [](const PixelRect& rect) { return rect.empty(); });
    separate();
    while (rects_.size() > 1) {
        std::size_t bestA = 0;
        std::size_t bestB = 0;
        long bestCost = std::numeric_limits<long>::max();
        for (std::size_t a = 0; a < rects_.size(); ++a)
            for (std::size_t b = a + 1; b < rects_.size(); ++b)
                if (const long cost = rects_[a].joined(rects_[b]).area() - rects_[a].area() - rects_[b].area();
                    cost < bestCost) {
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
        if (bestCost > pixelsWorthARectangle && rects_.size() <= mostRectangles)
            return;
        rects_[bestA] = rects_[bestA].joined(rects_[bestB]);
        rects_[bestB] = rects_.back();
        rects_.pop_back();
        joinOverlapping();
    }
}

// Until no two share a pixel, each less what those before it cover: a rectangle joined with one that it overlaps would
// often cover much that neither does, as a title's with the sparkles round it. Where that would make too many pieces,
// overlapping ones are joined.
void ChangedArea::separate() {
    separated_.clear();
    for (const PixelRect& rect : rects_) {
        pieces_.assign(1, rect);
        for (const PixelRect& earlier : separated_)
            for (std::size_t index = pieces_.size(); index-- > 0;) {
                const PixelRect piece = pieces_[index];
                if (!piece.meets(earlier))
                    continue;
                pieces_[index] = pieces_.back();
                pieces_.pop_back();
                if (pieces_.size() + 4 > pieces_.capacity()) {
                    joinOverlapping();
                    return;
                }
                const int bottom = std::max(piece.bottom, earlier.bottom);
                const int top = std::min(piece.top, earlier.top);
                for (const PixelRect& part : {PixelRect{piece.left, top, piece.right, piece.top},
                                              PixelRect{piece.left, piece.bottom, piece.right, bottom},
                                              PixelRect{piece.left, bottom, earlier.left, top},
                                              PixelRect{earlier.right, bottom, piece.right, top}})
                    if (!part.empty())
                        pieces_.push_back(part);
            }
        if (separated_.size() + pieces_.size() > separated_.capacity()) {
            joinOverlapping();
            return;
        }
        separated_.insert(separated_.end(), pieces_.begin(), pieces_.end());
    }
    rects_.swap(separated_);
}

// Until no two share a pixel, so that each pixel is drawn in one of them.
void ChangedArea::joinOverlapping() {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t a = 0; a < rects_.size(); ++a)
            for (std::size_t b = a + 1; b < rects_.size();)
                if (rects_[a].meets(rects_[b])) {
                    rects_[a] = rects_[a].joined(rects_[b]);
                    rects_[b] = rects_.back();
                    rects_.pop_back();
                    joined = true;
                } else {
                    ++b;
                }
    }
}

} // namespace engine
