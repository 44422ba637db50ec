#pragma once

#include "engine/Engine.h"

// The texture cache ("catch"). A picture that is released here lives on for as long as a node shows it.
struct QelMemoryManagement {
    static void releaseAllImageCatch() { engine::textures().removeAll(); }
    static void releaseUnusedImageCatch() { engine::textures().removeUnused(); }
    static void releaseImageCatchForName(const char* file) { engine::textures().remove(file); }

    // Writes the textures and their memory to the log.
    static void fetchImageCatchMemory() { engine::textures().logContents(); }
};
