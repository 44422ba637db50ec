#pragma once

#include "engine/core/Object.h"
#include "engine/render/Coverage.h"

#include <functional>
#include <memory>

namespace engine {

// A picture that can be drawn; one pixel is one point. Its pixels are handed over to the renderer, and made
// again from their source if that loses them.
class Texture final : public Object {
public:
    using Source = std::function<Image()>;

    // What a renderer keeps with the texture.
    struct DeviceCopy {
        virtual ~DeviceCopy() = default;
    };

    Texture(Image image, Coverage coverage, Source source)
        : size_(image.size()), coverage_(std::move(coverage)), pixels_(std::move(image)), source_(std::move(source)) {}

    explicit Texture(Source source) : pixels_(source()), source_(std::move(source)) {
        size_ = pixels_.size();
        coverage_ = Coverage::of(pixels_);
    }

    // A render target: it has no pixels but those drawn into it.
    explicit Texture(Size size)
        : size_(size), coverage_{false, {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}}} {}

    Size size() const { return size_; }
    const Coverage& coverage() const { return coverage_; }

    // The texture coordinates of a point given from the picture's bottom left.
    Point coordinatesOf(Point point) const { return {point.x / size_.width, 1 - point.y / size_.height}; }

    bool isTarget() const { return !source_; }
    Image takePixels() { return pixels_.empty() ? source_() : std::exchange(pixels_, {}); }

    std::unique_ptr<DeviceCopy>& deviceCopy() { return deviceCopy_; }

private:
    Size size_;
    Coverage coverage_;
    Image pixels_;
    Source source_;
    std::unique_ptr<DeviceCopy> deviceCopy_;
};

// A part of a texture, given from its bottom left.
class SpriteFrame final : public Object {
public:
    SpriteFrame(Texture* texture, Rect area) : texture(texture), area(area) {}

    const Ref<Texture> texture;
    const Rect area;
};

} // namespace engine
