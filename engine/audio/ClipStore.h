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

    // The most bytes of samples that it takes, on disk and in memory together: some seven times the game's clips.
    static constexpr std::uintmax_t defaultTotal = std::uintmax_t{16} << 20;

    // The file goes in `folder`, which must exist.
    explicit ClipStore(Path folder, std::uintmax_t total = defaultTotal) : folder_(std::move(folder)), total_(total) {}
    ClipStore(const ClipStore&) = delete;
    ClipStore& operator=(const ClipStore&) = delete;
    ~ClipStore();

    // Nothing if the file can't be made, or can't take them: the samples are then the caller's to keep, and count
    // towards the total all the same. The first such failure gets one line, for the store as a whole; later puts go on
    // trying. Nothing, and why in `refusal`, if they would take the store past its total: they are then to be let go.
    // The samples are written outside the lock, so that no get waits for a put.
    std::optional<Place> put(std::span<const std::int16_t> samples, std::string* refusal = nullptr);

    // The bytes of samples that it may still take.
    std::uintmax_t room() const;

    // The samples put at `place`; nothing, and why, if they can't be read whole.
    std::optional<Samples> get(Place place, std::string* failure) const;

private:
    bool open(); // under the mutex
    void fail(const std::string& why);

    const Path folder_;
    const std::uintmax_t total_;
    mutable std::mutex mutex_;
    std::uintmax_t held_ = 0; // guarded by the mutex
    int file_ = -1;           // guarded by the mutex
    bool tried_ = false;      // the same
    bool failed_ = false;     // the same
    std::uint64_t end_ = 0;   // the same
};

} // namespace engine
