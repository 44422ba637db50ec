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

} // namespace engine::decoderProtocol
