#include "engine/render/PngWriter.h"

#include "engine/core/Log.h"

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

struct PngFile::Encoder {
    Encoder(int width, int height) : width(width), rowsLeft(height) {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, nullptr);
        info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            failure = "out of memory";
            return;
        }
        png_set_write_fn(png, &bytes, append, nullptr);
        if (width <= 0 || height <= 0) {
            failure = "the picture is empty";
            return;
        }
        call([&] {
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            // On a drawn picture filters and slower levels of deflate save a few percent of the size, for as much time
            // again or more.
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
            png_set_compression_level(png, Z_BEST_SPEED);
            png_write_info(png, info);
            png_set_filler(png, 0, PNG_FILLER_AFTER); // the alpha bytes of the rows are left out
        });
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder() { png_destroy_write_struct(&png, &info); }

    static void onError(png_structp png, png_const_charp message) {
        *static_cast<std::string*>(png_get_error_ptr(png)) = message && *message ? message : "libpng failed";
        png_longjmp(png, 1);
    }

    bool failed() const { return !failure.empty(); }

    // Calls into libpng, unless an earlier call failed. A failure leaves through onError, which sets it, to the setjmp
    // here, so `calls` must hold nothing that has to be destroyed.
    template <class Calls>
    void call(Calls calls) {
        if (failed())
            return;
        if (setjmp(png_jmpbuf(png)))
            return;
        calls();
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
    if (encoder.failed())
        return;
    const auto width = static_cast<std::size_t>(encoder.width);
    if (rows.size() % width != 0 || rows.size() / width > static_cast<std::size_t>(encoder.rowsLeft)) {
        encoder.failure = "it was given more rows than it has, or part of one";
        return;
    }
    encoder.rowsLeft -= static_cast<int>(rows.size() / width);
    encoder.call([&] {
        // libpng copies each row before it changes it.
        auto* row = const_cast<Color*>(rows.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
        for (std::size_t done = 0; done < rows.size(); done += width, row += width)
            png_write_row(encoder.png, reinterpret_cast<png_bytep>(row));
    });
}

bool PngFile::save(const Path& file) {
    Encoder& encoder = *encoder_;
    if (!encoder.failed() && encoder.rowsLeft > 0)
        encoder.failure = "it was not given all of its rows";
    encoder.call([&] { png_write_end(encoder.png, encoder.info); });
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
