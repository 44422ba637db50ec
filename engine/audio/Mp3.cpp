/*
 * Turns an MP3 file into 16-bit stereo samples through mpg123, either piece by piece or whole.
 * Opening fixes the output format before anything is read, so the rest can count plain samples.
 * The full decode and the check both call read until it gives nothing, then look at failed() and
 * hold the count against what the file promised. A reader keeps its place between reads, and a
 * failure lasts until a rewind succeeds.
 */
#include "engine/audio/Mp3.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace engine {
namespace {

// A file that ends short of what its header promises by more than this part of it is cut off.
constexpr std::size_t toleratedShortfall = 50;

} // namespace

std::unique_ptr<Mp3Reader> Mp3Reader::open(const Path& file, std::string* failure) {
    const auto refuse = [&](const char* reason) {
        failure ? void(*failure = reason) : logUnreadable(file, reason);
        return nullptr;
    };
    auto reader = std::make_unique<Mp3Reader>(file);
    if (!reader->input_.isOpen())
        return refuse(reader->input_.refusal());
    mpg123_handle* handle = reader->handle_;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // MPG123_NO_RESYNC: a file that loses step is damaged, not to be searched for something that looks like a frame.
    const bool ready =
        handle &&
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_NO_RESYNC, 0) == 0 &&
        mpg123_param(handle, MPG123_FORCE_RATE, sampleRate, 0) == 0 && mpg123_format_none(handle) == MPG123_OK &&
        mpg123_format(handle, sampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK &&
        mpg123_open_fd(handle, reader->input_.descriptor()) == MPG123_OK &&
        mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK;
    // Asking for the format made the library read as far as the first frame, so a file without one
    // is refused here and not at the first read.
    if (!ready)
        return refuse(handle ? mpg123_strerror(handle) : "the MP3 library can't start");
    return reader;
}

Mp3Reader::Mp3Reader(const Path& file) : input_(file, sizeLimit::sound), handle_(mpg123_new(nullptr, nullptr)) {}

Mp3Reader::~Mp3Reader() {
    // The handle goes while the descriptor it reads from is still open, as input_ is destroyed
    // only after this body.
    mpg123_delete(handle_);
}

std::size_t Mp3Reader::read(std::span<std::int16_t> samples) {
    std::size_t filled = 0;
    while (filled < samples.size() && !failed_) {
        std::size_t bytes = 0;
        const int status =
            mpg123_read(handle_, samples.data() + filled, (samples.size() - filled) * sizeof(std::int16_t), &bytes);
        // Counted before the status is looked at, since the call that reports the end or a fault
        // may have given samples too.
        filled += bytes / sizeof(std::int16_t);
        if (status == MPG123_DONE)
            break;
        failed_ = status != MPG123_OK && status != MPG123_NEW_FORMAT;
    }
    return filled;
}

void Mp3Reader::rewind() {
    failed_ = mpg123_seek(handle_, 0, SEEK_SET) < 0;
}

// The library counts a left and right pair as one, so 1000 of them are 2000 samples. An unknown
// length gives 0, which turns off the callers' test for a shortfall but not the one for an empty
// result.
std::size_t Mp3Reader::promisedSamples() {
    const off_t frames = mpg123_length(handle_);
    return frames > 0 ? 2 * static_cast<std::size_t>(frames) : 0;
}

Samples decodeMp3(const Path& file) {
    const std::unique_ptr<Mp3Reader> reader = Mp3Reader::open(file);
    if (!reader)
        return {};
    constexpr std::size_t most = sizeLimit::decodedSound / sizeof(Samples::value_type);
    const std::size_t promised = reader->promisedSamples();
    if (promised > most) {
        logUnreadable(file, ("it decodes to more than the " + sizeText(sizeLimit::decodedSound) + " allowed").c_str());
        return {};
    }
    // As the header says, but not all at once: it may lie.
    Samples samples(std::min<std::size_t>(promised + promised / toleratedShortfall + 4096, std::size_t{1} << 20));
    std::size_t filled = 0;
    for (std::size_t got = 1; got > 0 && !reader->failed();) {
        // Grows to one sample past the limit at most, so that a file that is too long shows itself
        // by passing it. The span read into is never empty, which would look like the end.
        if (filled == samples.size())
            samples.resize(std::min(most + 1, 2 * samples.size()));
        got = reader->read(std::span(samples).subspan(filled));
        filled += got;
        if (filled > most) {
            logUnreadable(file,
                          ("it decodes to more than the " + sizeText(sizeLimit::decodedSound) + " allowed").c_str());
            return {};
        }
    }
    samples.resize(filled);
    // If 100000 samples were promised, 98000 are enough.
    if (reader->failed() || filled == 0 || filled < promised - promised / toleratedShortfall) {
        logUnreadable(file, reader->failed() ? "it is damaged" : "it is cut off");
        return {};
    }
    samples.shrink_to_fit();
    return samples;
}

bool checkMp3(const Path& file) {
    const std::unique_ptr<Mp3Reader> reader = Mp3Reader::open(file);
    if (!reader)
        return false;
    // Read through once: what the header promised, against what there is.
    const std::size_t promised = reader->promisedSamples();
    std::array<std::int16_t, 16384> scratch{};
    std::size_t found = 0;
    // Each read overwrites the last, so the memory used does not grow with the length of the
    // music.
    for (std::size_t got = 1; got > 0 && !reader->failed();)
        found += got = reader->read(scratch);
    if (reader->failed() || found == 0 || found < promised - promised / toleratedShortfall) {
        logUnreadable(file, reader->failed() ? "it is damaged" : "it is cut off");
        return false;
    }
    return true;
}

} // namespace engine
