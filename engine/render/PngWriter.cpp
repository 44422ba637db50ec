#include "engine/render/PngWriter.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstddef>
#include <new>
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

} // namespace

// A failure of libpng leaves the place where setjmp was called, so each call into it is made from a function that holds
// nothing that has to be destroyed.
struct PngFile::Encoder {
    Encoder(int width, int height) : width(width), rowsLeft(height) {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, nullptr);
        info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            failure = "out of memory";
            return;
        }
        png_set_write_fn(png, &bytes, append, nullptr);
        if (width <= 0 || height <= 0)
            failure = "the picture is empty";
        else if (!begin(height) && failure.empty())
            failure = "libpng failed";
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder() { png_destroy_write_struct(&png, &info); }

    static void onError(png_structp png, png_const_charp message) {
        *static_cast<std::string*>(png_get_error_ptr(png)) = message;
        png_longjmp(png, 1);
    }

    bool failed() const { return !failure.empty(); }

    bool begin(int height) {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // On a drawn picture filters and slower levels of deflate save a few percent of the size, for as much time
        // again or more.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, Z_BEST_SPEED);
        png_write_info(png, info);
        png_set_filler(png, 0, PNG_FILLER_AFTER); // the alpha bytes of the rows are left out
        return true;
    }

    bool write(std::span<const Color> rows) {
        if (setjmp(png_jmpbuf(png)))
            return false;
        // libpng copies each row before it changes it.
        auto* row = const_cast<Color*>(rows.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
        for (std::size_t done = 0; done < rows.size(); done += static_cast<std::size_t>(width), row += width)
            png_write_row(png, reinterpret_cast<png_bytep>(row));
        return true;
    }

    bool end() {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_write_end(png, info);
        return true;
    }

    int width;
    int rowsLeft;
    std::string failure;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string bytes;
};

PngFile::PngFile(int width, int height) : encoder_(std::make_unique<Encoder>(width, height)) {}

PngFile::~PngFile() = default;

void PngFile::add(std::span<const Color> rows) {
    Encoder& encoder = *encoder_;
    const std::size_t count = rows.size() / static_cast<std::size_t>(std::max(encoder.width, 1));
    if (encoder.failed())
        return;
    if (rows.size() % static_cast<std::size_t>(encoder.width) != 0 ||
        count > static_cast<std::size_t>(encoder.rowsLeft)) {
        encoder.failure = "it was given more rows than it has, or part of one";
        return;
    }
    encoder.rowsLeft -= static_cast<int>(count);
    if (!encoder.write(rows) && encoder.failure.empty())
        encoder.failure = "libpng failed";
}

bool PngFile::save(const Path& file) {
    Encoder& encoder = *encoder_;
    if (!encoder.failed() && encoder.rowsLeft > 0)
        encoder.failure = "it was not given all of its rows";
    if (!encoder.failed() && !encoder.end() && encoder.failure.empty())
        encoder.failure = "libpng failed";
    if (encoder.failed()) {
        logError("Can't write %s: %s", file.c_str(), encoder.failure.c_str());
        return false;
    }
    return replaceFile(file, encoder.bytes);
}

bool savePng(const Image& image, const Path& file) {
    PngFile png(image.width, image.height);
    if (!image.empty())
        png.add(image.pixels);
    return png.save(file);
}

} // namespace engine
