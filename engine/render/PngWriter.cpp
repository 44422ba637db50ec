#include "engine/render/PngWriter.h"

#include "engine/core/Log.h"

#include <cstddef>
#include <new>
#include <optional>
#include <string>

#include <png.h>
#include <zlib.h>

namespace engine {
namespace {

static_assert(sizeof(Color) == 4, "a row of colours is a row of red, green, blue and alpha bytes");

// Appends what libpng writes; out of memory, it fails as libpng does.
void append(png_structp png, png_bytep data, std::size_t size) {
    bool appended = true;
    try {
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended)
        png_error(png, "out of memory");
}

// A failure leaves the place where setjmp was called, so that holds nothing that has to be destroyed.
bool writeRows(png_structp png, png_infop info, const Image& image) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // On a drawn picture filters and slower levels of deflate save a few percent of the size, for as much time again
    // or more.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER); // the alpha bytes of the rows are left out
    // libpng copies each row before it changes it.
    auto* rows = const_cast<Color*>(image.pixels.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, reinterpret_cast<png_bytep>(rows + static_cast<std::ptrdiff_t>(y) * image.width));
    png_write_end(png, info);
    return true;
}

// The PNG file; or nothing, and the reason in `failure`.
std::optional<std::string> encodePng(const Image& image, std::string& failure) {
    const auto onError = [](png_structp png, png_const_charp message) {
        *static_cast<std::string*>(png_get_error_ptr(png)) = message;
        png_longjmp(png, 1);
    };
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        failure = "out of memory";
        return std::nullopt;
    }
    std::string bytes;
    png_set_write_fn(png, &bytes, append, nullptr);
    const bool written = !image.empty() && writeRows(png, info, image);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return std::nullopt;
    return bytes;
}

} // namespace

bool savePng(const Image& image, const Path& file) {
    std::string failure = "the picture is empty";
    const std::optional<std::string> bytes = encodePng(image, failure);
    if (!bytes) {
        logError("Can't write %s: %s", file.c_str(), failure.c_str());
        return false;
    }
    return replaceFile(file, *bytes);
}

} // namespace engine
