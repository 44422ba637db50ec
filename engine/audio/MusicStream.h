#pragma once

#include "engine/audio/Mix.h"
#include "engine/audio/Mp3.h"

namespace engine {

// The music, read from its file as it plays, a little ahead of the mix: just what the next fill takes.
class MusicStream final : public Music {
public:
    // The file is opened by `open`, on a loader, before the first fill.
    explicit MusicStream(Path file) : file_(std::move(file)) {}
    // False if the file can't be opened; the check of the music says why.
    bool open();

    void fillAhead(std::size_t count, bool fromStart, bool loops) override;
    std::size_t take(std::span<std::int16_t> out) override;
    bool finished() const override { return ended_ && ready_ == 0; }

private:
    Path file_;
    std::unique_ptr<Mp3Reader> reader_;
    Samples ahead_;         // of which the first ready_ are still to be taken
    std::size_t ready_ = 0; // what the next take gives
    bool ended_ = false;
};

} // namespace engine
