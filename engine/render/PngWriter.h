#pragma once

#include "engine/render/Image.h"

#include <memory>
#include <span>

namespace engine {

// A PNG file without an alpha channel, made as fast as it can be made, on this thread: a picture is saved while the
// player waits. Its rows are given from the top, any number at a time, so that a picture need not be held whole.
class PngFile {
public:
    PngFile(int width, int height);
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;
    ~PngFile();

    // Whole rows, in order.
    void add(std::span<const Color> rows);

    // Once every row is given: replaces the file whole or not at all. A failure, here or in an earlier add(), logs its
    // one line.
    bool save(const Path& file);

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};

bool savePng(const Image& image, const Path& file);

} // namespace engine
