#pragma once

// What the game and its sound decoder's program say to each other, over a stream socket that is the program's standard
// input. The game sends a request, a line that brings the file's descriptor with it; the program answers each before
// it reads the next. An answer is a line, either `ok N` and then the N bytes of the samples, or `error REASON` and
// nothing more. Anything else, or a line that is too long, ends the exchange: the game ends the program.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::decoderProtocol {

// Asks for the samples of the AAC file (as in an .m4a) that comes with the line.
inline constexpr std::string_view decodeRequest = "decode m4a";

inline constexpr std::string_view okWord = "ok ";
inline constexpr std::string_view errorWord = "error ";

// Lines end with a newline, which these lengths include. The reasons for a failure are the libraries' short texts.
inline constexpr std::size_t longestRequest = decodeRequest.size() + 1;
inline constexpr std::size_t longestAnswer = 256;

// The samples are stereo at this rate, signed 16-bit in the machine's order, left and right in turn.
inline constexpr int sampleRate = 44100;
inline constexpr std::size_t bytesPerFrame = 2 * sizeof(std::int16_t);

// What a file may decode to: some six minutes. The program refuses more, and the game ends one that offers more.
inline constexpr std::uintmax_t mostBytes = std::uintmax_t{64} << 20;

// The fewest bytes of a file for a second of sound. Silence, mono at the codec's lowest rate, 7350 Hz, and at the
// lowest bitrate that its encoder makes, takes some 60 bytes a second, with all that the file around it needs.
inline constexpr std::uintmax_t fewestFileBytesPerSecond = 40;

// What a file of `fileSize` bytes may decode to: as much as it could hold at the fewest bytes a second, in whole
// frames.
constexpr std::uintmax_t mostBytesFor(std::uintmax_t fileSize) {
    constexpr std::uintmax_t bytesPerSecond = sampleRate * bytesPerFrame;
    const std::uintmax_t frames = fileSize * bytesPerSecond / fewestFileBytesPerSecond / bytesPerFrame;
    return frames > mostBytes / bytesPerFrame ? mostBytes : frames * bytesPerFrame;
}

} // namespace engine::decoderProtocol
