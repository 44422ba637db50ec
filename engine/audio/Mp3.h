#pragma once

#include "engine/audio/Samples.h"
#include "engine/core/Files.h"

#include <memory>
#include <span>

typedef struct mpg123_handle_struct mpg123_handle; // NOLINT: as the library declares it

namespace engine {

// An MP3 file, read by the MP3 library in the game itself as stereo at sampleRate, whatever the file's own rate.
class Mp3Reader {
public:
    // Null, and one line that names the file, if it can't be opened or the library can't start on it; or, if asked
    // for, why not instead of the line.
    static std::unique_ptr<Mp3Reader> open(const Path& file, std::string* failure = nullptr);

    explicit Mp3Reader(const Path& file);
    Mp3Reader(const Mp3Reader&) = delete;
    Mp3Reader& operator=(const Mp3Reader&) = delete;
    ~Mp3Reader();

    // Fills what it can of the samples, from where the last read ended. Fewer at the end, or at a fault.
    std::size_t read(std::span<std::int16_t> samples);
    bool failed() const { return failed_; }
    void rewind();

    // The samples that the file says it holds, from its header, or else from its size.
    std::size_t promisedSamples();

private:
    InputFile input_;
    mpg123_handle* handle_;
    bool failed_ = false;
};

// All the samples of an MP3 file; none, with one line that names the file, if it is damaged, cut off, or decodes to
// more than sizeLimit::decodedSound. An effect decodes in a millisecond or two.
Samples decodeMp3(const Path& file);

// Whether all of the file decodes, as music must before it streams, since a fault found as it plays would cut it off.
// One line if not. It decodes the whole file: a tenth of a second for the game's music.
bool checkMp3(const Path& file);

} // namespace engine
