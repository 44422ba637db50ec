#pragma once

#include "engine/render/Texture.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <span>

namespace engine {

struct Vertex {
    Point position;
    Point coordinates; // in the texture
    Color color;       // premultiplied; with an alpha of 0 it adds light
    float depth = 1;   // the distance from the eye, relative to the canvas's: textures foreshorten by it

    friend bool operator==(const Vertex&, const Vertex&) = default;
};

// A run of triangles that are drawn alike.
struct Batch {
    Ref<Texture> target; // null for the surface
    Ref<Texture> texture;
    Rect clip;
    bool blends = true;
    bool clearsTarget = false;
    bool isBackdrop = false; // the frame starts with this opaque picture, which fits the canvas pixel for point
    bool aligned = false;    // unscaled and unturned, at whole points: each pixel of the texture covers one point
    bool tinted = false;     // some vertex has a colour other than white, or a depth other than 1
    std::size_t vertexCount = 0;

    friend bool operator==(const Batch&, const Batch&) = default;
};

// One whole picture as plain data. Equal frames look the same, so a still screen is never drawn twice.
struct Frame {
    // With room for the busiest screen, so that no later frame has to grow the lists.
    Frame() {
        batches.reserve(128);
        vertices.reserve(8192);
    }

    Size canvas;
    std::vector<Batch> batches;
    std::vector<Vertex> vertices; // in the order of the batches

    friend bool operator==(const Frame&, const Frame&) = default;
};

// Pixels of the surface, counted from its bottom left, exclusive on the right and at the top.
struct PixelRect {
    int left = 0, bottom = 0, right = 0, top = 0;

    bool empty() const { return left >= right || bottom >= top; }
    long area() const { return empty() ? 0 : static_cast<long>(right - left) * (top - bottom); }
    bool meets(const PixelRect& other) const {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top && !empty() &&
               !other.empty();
    }
    bool holds(const PixelRect& other) const {
        return left <= other.left && bottom <= other.bottom && other.right <= right && other.top <= top;
    }
    PixelRect joined(const PixelRect& other) const {
        if (empty() || other.empty())
            return empty() ? other : *this;
        return {std::min(left, other.left), std::min(bottom, other.bottom), std::max(right, other.right),
                std::max(top, other.top)};
    }
    PixelRect within(const PixelRect& other) const {
        return {std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
                std::min(top, other.top)};
    }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
    friend std::ostream& operator<<(std::ostream& out, const PixelRect& rect) {
        return out << '[' << rect.left << ", " << rect.bottom << " - " << rect.right << ", " << rect.top << ']';
    }
};

// What a surface holds as the next frame is drawn in it: nothing known, or the frame drawn last, so that the next need
// only be drawn where it differs; but for some rectangles, perhaps, where it holds a frame from before that one.
struct SurfaceHolds {
    bool lastFrame = false;
    std::span<const PixelRect> olderIn;
};

// Which batches of a frame are drawn from a picture kept from earlier frames, and not in their place. See FrameCache.
struct Kept {
    bool used = false;    // the frame is drawn over the kept picture, in place of the black under it
    bool renewed = false; // the kept picture is to be drawn first, from the batches marked here
    std::vector<bool> batches;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Takes the texture's pixels now, and not in whichever frame first shows it.
    virtual void upload(Texture& texture) = 0;

    // Stretches the frame's canvas over a black surface of this many pixels; or, given some rectangles of it, draws
    // only those, over the picture that the surface still shows.
    virtual void draw(const Frame& frame, Size surface, const Kept& kept, std::span<const PixelRect> only = {}) = 0;

    // Draws the frame off screen, a pixel to a point, and reads it back.
    virtual Image drawToImage(const Frame& frame) = 0;

    // The same, handed to `take` a strip of rows at a time from the top, so that the picture is not held whole: each
    // strip is `rows` rows of the canvas's width, the last one perhaps fewer, and lasts until the next.
    using TakeRows = std::function<void(std::span<const Color> pixels)>;
    virtual void drawToRows(const Frame& frame, int rows, const TakeRows& take) = 0;

    // The drawing context is a new one: forgets all that the old one held, and sets up again.
    virtual void restore() = 0;
};

} // namespace engine
