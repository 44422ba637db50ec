#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Path = std::filesystem::path;

std::optional<std::string> readFile(const Path& file);

// Replaces the file whole or not at all, making its folder if need be. A failure logs one line.
bool replaceFile(const Path& file, std::string_view bytes);

// The names of a folder's files that end in `extension`, sorted.
std::vector<std::string> fileNames(const Path& folder, std::string_view extension);

// The one line that an asset gets which is missing or can't be decoded.
void logUnreadable(const Path& file, const char* reason);

} // namespace engine
