#pragma once

#include "engine/audio/Samples.h"
#include "engine/audio/decoder/Protocol.h"
#include "engine/core/Files.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

class DecoderProcess;

// What a read may take: this, and as much again for each MiB of its file. The program starts in some 40 ms and decodes
// a clip in a few, but the first read waits for its start, which on a machine that is busy starting other programs
// too, or under the sanitizers, has taken more than 5 s.
struct DecoderDeadline {
    std::chrono::milliseconds base{10000};
    std::chrono::milliseconds perMebibyte{10000};
};

// Reads AAC files (.m4a), on any thread but the game's, through the sound decoder's program (decoder/main.cpp). The
// codec libraries would add a fifth to the game's memory and to its start, for a moment's work, and a file that crashes
// them would take the game with it. So they live in a program of their own, which a decoder starts when it is first
// asked to read; the program serves the reads that follow, one at a time, and ends with the decoder.
//
// The program is trusted no more than a file. Each read has a deadline, from its request to its last sample, and may
// bring no more samples than its file could hold; a program that passes either, dies, stops or answers what was not
// asked is ended and reaped, and costs only that read, with one line that names the file and says why. A new program
// serves the next read. A program that is missing, or may not be run, gets one line, once; any other failure to start
// it costs the read at hand, with its line, and it is tried again for the next. A program never outlives the game, nor
// does anything that it starts (ConfinedProgram.h says how). It is ended with its decoder, and is killed if the thread
// that started it ends first, as it does when the game dies.
class SoundDecoder {
public:
    // With the program that comes with the game, looked for at the first read.
    explicit SoundDecoder(DecoderDeadline deadline = {});
    explicit SoundDecoder(Path program, DecoderDeadline deadline = {});
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;
    ~SoundDecoder();

    // Empty if the file can't be read, or would bring more than `room` bytes of samples: such a read is refused before
    // the samples are, with its line.
    Samples decode(const Path& file, std::uintmax_t room = decoderProtocol::mostBytes);

    // For the game's end: a read under way ends at once, and this and later ones fail without a word.
    void stop();

private:
    // A program to read with, or nothing: with why in `failure`, unless it is missing, which is said once, or the
    // decoder has stopped.
    std::unique_ptr<DecoderProcess> take(std::string* failure);
    bool stopped() const;

    std::optional<Path> program_; // none until looked for, or if it is missing
    bool lookedFor_;
    DecoderDeadline deadline_;
    int stopped_; // an event that is set once stopped
    std::mutex mutex_;
    std::vector<std::unique_ptr<DecoderProcess>> idle_; // guarded by the mutex
};

} // namespace engine
