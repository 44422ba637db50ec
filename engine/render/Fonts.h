#pragma once

#include "engine/core/Loader.h"
#include "engine/render/Image.h"

#include <memory>
#include <string>

namespace engine {

enum class TextAlignment { left, centre, right };

struct TextStyle {
    std::string face;
    int size = 12;     // points to the em
    int wrapWidth = 0; // 0 for a single line; lines break at spaces, and a path too long for one after a '/'.
    TextAlignment alignment = TextAlignment::centre;
};

// Turns text into pictures. A text is set in the installed face of the given name if that has all its characters,
// and otherwise in a rounded face that has.
class Fonts {
public:
    explicit Fonts(Loader& loader);
    ~Fonts();

    // Starts reading the list of installed fonts in the background.
    void preload();

    // White on transparent; empty for an empty text, or if no font can be read.
    Image render(const std::string& utf8, const TextStyle& style);

private:
    class Catalogue;

    Loader& loader_;
    Loader::Result<std::unique_ptr<Catalogue>> catalogue_;
};

} // namespace engine
