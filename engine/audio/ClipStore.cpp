/*
 * Spills 16-bit samples into one append-only file and reads them back by byte offset and sample
 * count. put() checks the total and reserves a range under the mutex, then writes with no lock
 * held; get() takes the descriptor under the mutex and reads the same way. The file is opened
 * once, by the first put() that fits, and closed by the destructor, so every put() and get() must
 * have returned before then.
 */
#include "engine/audio/ClipStore.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

ClipStore::~ClipStore() {
    if (file_ >= 0)
        close(file_);
}

std::optional<ClipStore::Place> ClipStore::put(std::span<const std::int16_t> samples, std::string* refusal) {
    const std::uint64_t bytes = samples.size_bytes();
    std::uint64_t at = 0;
    int file = -1;
    {
        const std::scoped_lock lock(mutex_);
        if (held_ + bytes > total_) {
            if (refusal) {
                const auto [size, most] = sizesText(bytes, total_);
                *refusal = "its " + size + " of samples would take the sounds held past the " + most + " allowed";
            }
            return std::nullopt;
        }
        held_ += bytes;
        if (!open())
            return std::nullopt;
        file = file_;
        // Reserves the range before the lock goes, so that puts at the same time never overlap:
        // with end_ at 1000, 300 samples take bytes 1000 to 1599 and end_ becomes 1600.
        at = std::exchange(end_, end_ + bytes);
    }
    const auto* next = reinterpret_cast<const char*>(samples.data());
    for (std::uint64_t written = 0; written < bytes;) {
        const ssize_t now = pwrite(file, next + written, bytes - written, static_cast<off_t>(at + written));
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0) {
            // Taken before the lock and the calls after it can change errno.
            const std::string why = now < 0 ? std::strerror(errno) : "the disk took nothing";
            const std::scoped_lock lock(mutex_);
            // Only the last range can be given back. If another put has reserved space behind this
            // one, end_ stays and the failed range remains a gap.
            if (end_ == at + bytes)
                end_ = at; // what was written goes under the next put
            fail("can't write to its file in " + folder_.string() + ": " + why);
            return std::nullopt;
        }
        written += static_cast<std::uint64_t>(now);
    }
    return Place{at, samples.size()};
}

std::uintmax_t ClipStore::room() const {
    const std::scoped_lock lock(mutex_);
    // Can't wrap below zero, as put() refuses whatever would take held_ past total_.
    return total_ - held_;
}

std::optional<Samples> ClipStore::get(Place place, std::string* failure) const {
    int file = -1;
    {
        const std::scoped_lock lock(mutex_);
        file = file_;
    }
    Samples samples(place.count);
    auto* next = reinterpret_cast<char*>(samples.data());
    std::uint64_t at = place.offset;
    for (std::size_t left = place.count * sizeof(Samples::value_type); left > 0;) {
        // pread takes its own offset and moves no shared file position, so gets and puts can share
        // the descriptor. It may return less than asked, hence the loop.
        const ssize_t got = pread(file, next, left, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            *failure = got < 0 ? std::string("its stored copy can't be read: ") + std::strerror(errno)
                               : std::string("its stored copy is cut short");
            return std::nullopt;
        }
        next += got;
        at += static_cast<std::uint64_t>(got);
        left -= static_cast<std::size_t>(got);
    }
    return samples;
}

bool ClipStore::open() {
    // A failed opening is not tried again: later calls just return false.
    if (std::exchange(tried_, true))
        return file_ >= 0;
    file_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    int error = errno;
    if (file_ < 0 && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)) {
        // A file system without nameless files: a named one, whose name goes at once.
        std::string name = folder_ / "sounds-XXXXXX";
        // Writes the name it chose over the X's, which is the name that unlink then needs.
        file_ = mkostemp(name.data(), O_CLOEXEC);
        error = errno;
        if (file_ >= 0)
            unlink(name.c_str());
    }
    if (file_ < 0)
        fail("can't make a file in " + folder_.string() + ": " + std::strerror(error));
    return file_ >= 0;
}

// Called with the mutex held, which guards failed_.
void ClipStore::fail(const std::string& why) {
    if (!std::exchange(failed_, true))
        logError("Keeping the sounds in memory: %s", why.c_str());
}

} // namespace engine
