#pragma once

#include "engine/render/Image.h"

namespace engine {

// Saves a picture as a PNG file without an alpha channel; the file is replaced whole or not at all. A failure logs its
// one line. It is made as fast as it can be made, on this thread: a picture is saved while the player waits.
bool savePng(const Image& image, const Path& file);

} // namespace engine
