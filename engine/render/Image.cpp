/*
 * Decodes a PNG file into premultiplied RGBA pixels, with each way of failing ending in a log line
 * and an empty Image.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"

#include <png.h>

namespace engine {
namespace {

// No GL ES 2 device is expected to take more, and a damaged header must not exhaust the memory.
constexpr png_uint_32 longestSide = 4096;
} // namespace

Image loadPng(const Path& file) {
    InputFile input(file, sizeLimit::picture);
    const std::optional<std::string> bytes = input.read();
    if (!bytes) {
        logUnreadable(file, input.refusal());
        return {};
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes->data(), bytes->size())) {
        logUnreadable(file, png.message);
        return {};
    }
    // Checked while only the header is read, before the pixels are allocated. Returning here skips
    // png_image_finish_read, which otherwise frees libpng's state, so png_image_free has to.
    if (png.width > longestSide || png.height > longestSide) {
        png_image_free(&png);
        logUnreadable(file, "the picture is too large");
        return {};
    }
    // Read before the next line asks for RGBA, which would set the flag for every file.
    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        logUnreadable(file, png.message);
        return {};
    }
    if (hasAlpha)
        for (Color& pixel : image.pixels)
            pixel = pixel.premultiplied();
    return image;
}

} // namespace engine
