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

std::optional<ClipStore::Place> ClipStore::put(std::span<const std::int16_t> samples) {
    const std::scoped_lock lock(mutex_);
    if (!open())
        return std::nullopt;
    const auto* next = reinterpret_cast<const char*>(samples.data());
    std::uint64_t at = end_;
    for (std::size_t left = samples.size_bytes(); left > 0;) {
        const ssize_t written = pwrite(file_, next, left, static_cast<off_t>(at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // What was written goes under the next put.
            fail("can't write to its file in " + folder_.string() + ": " +
                 (written < 0 ? std::strerror(errno) : "the disk took nothing"));
            return std::nullopt;
        }
        next += written;
        at += static_cast<std::uint64_t>(written);
        left -= static_cast<std::size_t>(written);
    }
    return Place{std::exchange(end_, at), samples.size()};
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
    if (std::exchange(tried_, true))
        return file_ >= 0;
    file_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    int error = errno;
    if (file_ < 0 && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)) {
        // A file system without nameless files: a named one, whose name goes at once.
        std::string name = folder_ / "sounds-XXXXXX";
        file_ = mkostemp(name.data(), O_CLOEXEC);
        error = errno;
        if (file_ >= 0)
            unlink(name.c_str());
    }
    if (file_ < 0)
        fail("can't make a file in " + folder_.string() + ": " + std::strerror(error));
    return file_ >= 0;
}

void ClipStore::fail(const std::string& why) {
    if (!std::exchange(failed_, true))
        logError("Keeping the sounds in memory: %s", why.c_str());
}

} // namespace engine
