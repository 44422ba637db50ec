#include "engine/render/PngWriter.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <latch>
#include <numeric>
#include <system_error>
#include <thread>

#include <png.h>
#include <zlib.h>

namespace engine {
namespace {

// One core deflates a screenful in some 15 ms. Each strip of rows is a raw deflate stream of its own that ends on a
// byte boundary, and the last with the final block, so that one after the other they are one zlib stream.
constexpr int rowsInAStrip = 32;
constexpr unsigned mostThreads = 12;

// The bytes of the file around its deflated rows: the signature, three chunks' frames, the header's fields, and the
// zlib stream's header and trailer.
constexpr std::size_t framing = 8 + 3 * 12 + 13 + 2 + 4;

// Not zeroed first, which would touch every page of them once more.
using Bytes = std::unique_ptr<Bytef[]>; // NOLINT(modernize-avoid-c-arrays)

Bytes bytesFor(std::size_t size) {
    return std::make_unique_for_overwrite<Bytef[]>(size); // NOLINT(modernize-avoid-c-arrays)
}

struct Strip {
    Bytes deflated;
    std::size_t room = 0;
    uLong size = 0;
    uLong adler = adler32(0, nullptr, 0); // of the rows as they were deflated
    uLong rowBytes = 0;
};

// A thread's deflate stream, for the strips that it takes one after the other.
class Deflater {
public:
    Deflater() { ready_ = deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() {
        if (ready_)
            deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Rows as the PNG has them: a filter byte that says none, then red, green and blue. On a drawn picture filters and
    // slower levels of deflate save a few percent of the size, for as much time again or more. Without its bytes if
    // out of memory.
    Strip deflateRows(const Image& image, int top, int bottom, bool last) {
        if (!ready_ || deflateReset(&stream_) != Z_OK)
            return {};
        row_.resize(1 + 3 * static_cast<std::size_t>(image.width));
        Strip strip;
        strip.rowBytes = static_cast<uLong>(row_.size()) * static_cast<uLong>(bottom - top);
        strip.room = deflateBound(&stream_, strip.rowBytes);
        strip.deflated = bytesFor(strip.room);
        for (int y = top; y < bottom; ++y) {
            Bytef* channel = row_.data() + 1;
            for (int x = 0; x < image.width; ++x) {
                const Color pixel = image.at(x, y);
                *channel++ = pixel.red;
                *channel++ = pixel.green;
                *channel++ = pixel.blue;
            }
            strip.adler = adler32(strip.adler, row_.data(), static_cast<uInt>(row_.size()));
            stream_.next_in = row_.data();
            stream_.avail_in = static_cast<uInt>(row_.size());
            deflateInto(strip, y + 1 < bottom ? Z_NO_FLUSH : last ? Z_FINISH : Z_FULL_FLUSH);
        }
        strip.size = stream_.total_out;
        return strip;
    }

private:
    // What the stream was given, and as much as the flush asks for; the strip grows if it must.
    void deflateInto(Strip& strip, int flush) {
        do {
            if (stream_.total_out == strip.room) {
                Bytes larger = bytesFor(2 * strip.room);
                std::memcpy(larger.get(), strip.deflated.get(), strip.room);
                strip.deflated = std::move(larger);
                strip.room *= 2;
            }
            stream_.next_out = strip.deflated.get() + stream_.total_out;
            stream_.avail_out = static_cast<uInt>(strip.room - stream_.total_out);
            deflate(&stream_, flush);
        } while (stream_.avail_out == 0);
    }

    z_stream stream_{};
    bool ready_ = false;
    std::vector<Bytef> row_{0}; // its filter byte stays as it is
};

// The strips as the one IDAT chunk of a PNG. The setjmp is alone here, with nothing to destroy.
bool writePng(png_structp png, png_infop info, const Image& image, const std::vector<Strip>& strips) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The zlib header: deflate with a window of 32 KiB, at the fastest level, and no dictionary.
    constexpr std::array<png_byte, 2> header{0x78, 0x01};
    uLong adler = strips.front().adler;
    std::size_t size = header.size() + 4;
    for (const Strip& strip : strips) {
        size += strip.size;
        if (&strip != &strips.front())
            adler = adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.rowBytes));
    }
    const std::array<png_byte, 4> trailer{static_cast<png_byte>(adler >> 24), static_cast<png_byte>(adler >> 16),
                                          static_cast<png_byte>(adler >> 8), static_cast<png_byte>(adler)};
    png_write_chunk_start(png, reinterpret_cast<png_const_bytep>("IDAT"), static_cast<png_uint_32>(size));
    png_write_chunk_data(png, header.data(), header.size());
    for (const Strip& strip : strips)
        png_write_chunk_data(png, strip.deflated.get(), strip.size);
    png_write_chunk_data(png, trailer.data(), trailer.size());
    png_write_chunk_end(png);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

// The PNG file of deflated rows; or nothing, and the reason in `failure`.
std::optional<std::string> encodePng(const Image& image, const std::vector<Strip>& strips, std::string& failure) {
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
    bytes.reserve(std::accumulate(strips.begin(), strips.end(), framing,
                                  [](std::size_t sum, const Strip& strip) { return sum + strip.size; }));
    const auto append = [](png_structp png, png_bytep data, std::size_t size) {
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
    };
    png_set_write_fn(png, &bytes, append, nullptr);
    const bool written = writePng(png, info, image, strips);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return std::nullopt;
    return bytes;
}

} // namespace

// Threads take the strips in turn, so that one that starts late takes fewer.
struct PngWriter::Work {
    std::latch pictureReady{1};
    bool released = false;
    const Image* image = nullptr; // none if the picture never came
    int stripCount = 0;
    std::vector<Strip> strips;
    std::atomic<int> next = 0;
    Deflater own;             // the calling thread's
    std::jthread firstHelper; // last, so that the helpers end first

    // Starting a thread takes a tenth of a millisecond, so the first helper starts the others, and helps too.
    void startHelpers(unsigned count) {
        std::vector<std::jthread> others;
        try {
            while (others.size() + 1 < count)
                others.emplace_back([this] { help(); });
        } catch (const std::system_error&) {
            // With fewer threads, each takes more strips.
        }
        help();
    }

    void help() {
        Deflater deflater;
        pictureReady.wait();
        if (image)
            deflateStrips(deflater);
    }

    void deflateStrips(Deflater& deflater) {
        for (int strip = 0; (strip = next++) < stripCount;) {
            const int top = strip * rowsInAStrip;
            strips[static_cast<std::size_t>(strip)] =
                deflater.deflateRows(*image, top, std::min(top + rowsInAStrip, image->height), strip + 1 == stripCount);
        }
    }

    void release(const Image* picture) {
        image = picture;
        if (image) {
            stripCount = std::max((image->height + rowsInAStrip - 1) / rowsInAStrip, 1);
            strips.resize(static_cast<std::size_t>(stripCount));
        }
        released = true;
        pictureReady.count_down();
    }
};

PngWriter::PngWriter() : work_(std::make_unique<Work>()) {
    const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1U, mostThreads) - 1;
    try {
        if (helpers > 0)
            work_->firstHelper = std::jthread([work = work_.get(), helpers] { work->startHelpers(helpers); });
    } catch (const std::system_error&) {
        // This thread takes all the strips.
    }
}

PngWriter::~PngWriter() {
    if (!work_->released)
        work_->release(nullptr);
}

bool PngWriter::save(const Image& image, const Path& file) {
    work_->release(&image);
    work_->deflateStrips(work_->own);
    if (work_->firstHelper.joinable())
        work_->firstHelper.join();
    const std::vector<Strip>& strips = work_->strips;
    const bool deflated =
        std::all_of(strips.begin(), strips.end(), [](const Strip& strip) { return strip.deflated != nullptr; });
    std::string failure = "out of memory";
    const std::optional<std::string> bytes = deflated ? encodePng(image, strips, failure) : std::nullopt;
    if (!bytes) {
        logError("Can't write %s: %s", file.c_str(), failure.c_str());
        return false;
    }
    return replaceFile(file, *bytes);
}

} // namespace engine
