#include "engine/core/Files.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace engine {
namespace {

bool writeDurably(const Path& file, std::string_view bytes) {
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    if (!stream)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
                         std::fflush(stream) == 0 && fsync(fileno(stream)) == 0;
    return std::fclose(stream) == 0 && written;
}

} // namespace

std::optional<std::string> readFile(const Path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    std::string bytes(size, '\0');
    if (!std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

bool replaceFile(const Path& file, std::string_view bytes) {
    std::error_code ignored; // the write below fails, and says why
    std::filesystem::create_directories(file.parent_path(), ignored);
    const Path draft = file.string() + ".new" + std::to_string(getpid());
    if (writeDurably(draft, bytes) && std::rename(draft.c_str(), file.c_str()) == 0)
        return true;
    logError("Can't write %s: %s", file.c_str(), std::strerror(errno));
    std::filesystem::remove(draft, ignored);
    return false;
}

std::vector<std::string> fileNames(const Path& folder, std::string_view extension) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; entry != end; entry.increment(error))
        if (entry->path().extension() == extension)
            names.push_back(entry->path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void logUnreadable(const Path& file, const char* reason) {
    logError("Can't load %s: %s", file.c_str(), reason);
}

} // namespace engine
