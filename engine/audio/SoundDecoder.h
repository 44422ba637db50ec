#pragma once

#include "engine/core/Files.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

inline constexpr int sampleRate = 44100;

// Stereo at sampleRate, left and right in turn.
using Samples = std::vector<std::int16_t>;

class DecoderProcess;

// Reads MP3 and AAC files, on any thread. A file that is damaged or cut off gets one line in the log.
// The codec libraries would add a fifth to the game's memory and to its start, for a moment's work, and a file that
// crashes them would take the game with it. So they live in a program of their own, which a decoder starts when it
// is first asked to read; the program serves the reads that follow, one at a time, and ends with the decoder. A
// program that is missing gets one line, once; one that fails a read gets a line that names the file and the cause,
// and a new one serves the next read.
class SoundDecoder {
public:
    SoundDecoder(); // with the program that comes with the game
    explicit SoundDecoder(Path program);
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;
    ~SoundDecoder();

    // Empty if the file can't be read.
    Samples decode(const Path& file);
    bool isWhole(const Path& file) { return read(file, false).has_value(); }

    // For the game's end: a read under way ends within 50 ms, and this and later ones fail without a word.
    void stop() { stopped_ = true; }

private:
    std::optional<Samples> read(const Path& file, bool decoding);
    std::unique_ptr<DecoderProcess> take();

    std::optional<Path> program_;
    std::atomic<bool> stopped_ = false;
    std::mutex mutex_;
    bool missing_ = false;                              // guarded by the mutex
    std::vector<std::unique_ptr<DecoderProcess>> idle_; // the same
};

} // namespace engine
