#pragma once

#include "engine/audio/Samples.h"
#include "engine/core/Files.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace engine {

// Decoded sounds that wait on disk until they are asked for, so that only where each lies stays in memory. They lie in
// one file of the process's own, made at the first put and unlinked from the start: nothing of an earlier run is ever
// read, and the file goes with the process, however it ends. Any thread may put and get, at once.
class ClipStore {
public:
    // Where a put's samples lie.
    struct Place {
        std::uint64_t offset = 0;
        std::size_t count = 0; // of samples
    };

    // The file goes in `folder`, which must exist.
    explicit ClipStore(Path folder) : folder_(std::move(folder)) {}
    ClipStore(const ClipStore&) = delete;
    ClipStore& operator=(const ClipStore&) = delete;
    ~ClipStore();

    // Nothing if the file can't be made, or can't take them: the samples are then the caller's to keep. The first such
    // failure gets one line, for the store as a whole; later puts go on trying.
    std::optional<Place> put(std::span<const std::int16_t> samples);

    // The samples put at `place`; nothing, and why, if they can't be read whole.
    std::optional<Samples> get(Place place, std::string* failure) const;

private:
    bool open(); // under the mutex
    void fail(const std::string& why);

    const Path folder_;
    mutable std::mutex mutex_;
    int file_ = -1;         // guarded by the mutex
    bool tried_ = false;    // the same
    bool failed_ = false;   // the same
    std::uint64_t end_ = 0; // the same
};

} // namespace engine
