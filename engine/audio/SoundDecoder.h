#pragma once

#include "engine/core/Files.h"
#include "engine/core/Owned.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include <dlfcn.h>

namespace engine {

inline constexpr int sampleRate = 44100;

// Stereo at sampleRate, left and right in turn.
using Samples = std::vector<std::int16_t>;

// Reads MP3 and AAC files, on any thread. A file that is damaged or cut off gets one line in the log.
// The codec libraries would add a fifth to the game's memory and to its start, for a moment's work. So they live in a
// module, which is loaded from a decoder's first use to its end.
class SoundDecoder {
public:
    // The module's one function, for a file in the format of that name. Without `samples` it only looks it through.
    using Entry = bool(const char* file, const char* format, Samples* samples, std::string* failure);

    // Empty if the file can't be read.
    Samples decode(const Path& file);
    bool isWhole(const Path& file) { return read(file, nullptr); }

private:
    bool read(const Path& file, Samples* samples);

    std::once_flag loading_;
    Owned<void, dlclose> module_;
    Entry* entry_ = nullptr;
};

} // namespace engine
