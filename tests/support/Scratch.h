#pragma once

#include "engine/core/Files.h"

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>

// The game's real assets.
inline const engine::Path assetsFolder = VELMORA_ASSETS;

// An empty folder that goes with its owner.
class Scratch {
public:
    Scratch() {
        std::string name = std::filesystem::temp_directory_path() / "velmora-test-XXXXXX";
        path_ = mkdtemp(name.data());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { std::filesystem::remove_all(path_); }

    const engine::Path& path() const { return path_; }

private:
    engine::Path path_;
};

// Writes to files fail half-way while it runs, as on a full disk.
template <class Write>
void withoutRoom(Write write) {
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const rlimit tight{20, before.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    write();
    setrlimit(RLIMIT_FSIZE, &before);
}

// The descriptor by which this process holds a file of the folder whose name is gone; -1 if it holds none.
inline int unnamedFileIn(const engine::Path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone; // as the iterator's own descriptor is, once it has ended
        const std::string target = std::filesystem::read_symlink(entry.path(), gone);
        if (target.starts_with(folder.string() + "/") && target.ends_with(" (deleted)"))
            return std::stoi(entry.path().filename());
    }
    return -1;
}
