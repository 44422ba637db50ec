#pragma once

#include "engine/render/Image.h"

#include <memory>

namespace engine {

// Saves a picture as a PNG file without an alpha channel; the file is replaced whole or not at all. A picture is saved
// while the player waits, so strips of its rows are deflated on threads of their own, which start when the writer is
// made: made before the picture is drawn, they are ready once it is.
class PngWriter {
public:
    PngWriter();
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Once.
    bool save(const Image& image, const Path& file);

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

inline bool savePng(const Image& image, const Path& file) {
    return PngWriter().save(image, file);
}

} // namespace engine
