/*
 * Keeps a small buffer of decoded music between the reader and the mix: fillAhead tops it up from
 * the file, going round at the end if it loops, and take empties it from the front. A successful
 * open must come before the first fill, which uses the reader unchecked.
 */
#include "engine/audio/MusicStream.h"

#include <algorithm>

namespace engine {

bool MusicStream::open() {
    std::string failure;
    reader_ = Mp3Reader::open(file_, &failure);
    return reader_ != nullptr;
}

void MusicStream::fillAhead(std::size_t count, bool fromStart, bool loops) {
    if (fromStart) {
        reader_->rewind();
        ready_ = 0;
        ended_ = false;
    }
    if (ahead_.size() < count)
        ahead_.resize(count);
    // With 1000 wanted and 300 left in a looping file, it reads 300, rewinds, and reads the other
    // 700 behind them.
    for (bool rewound = false; ready_ < count && !ended_;) {
        const std::size_t got = reader_->read(std::span(ahead_).subspan(ready_, count - ready_));
        ready_ += got;
        if (got > 0)
            rewound = false;
        if (ready_ == count)
            break;
        // At its end, or at a fault: a file that gives nothing after a rewind gives nothing at all.
        ended_ = !loops || rewound || reader_->failed();
        if (!ended_) {
            reader_->rewind();
            rewound = true;
        }
    }
}

std::size_t MusicStream::take(std::span<std::int16_t> out) {
    const std::size_t count = std::min(out.size(), ready_);
    std::copy_n(ahead_.begin(), count, out.begin());
    // What was not taken moves to the front, where the next fill appends to it.
    std::copy(ahead_.begin() + static_cast<std::ptrdiff_t>(count), ahead_.begin() + static_cast<std::ptrdiff_t>(ready_),
              ahead_.begin());
    ready_ -= count;
    return count;
}

} // namespace engine
