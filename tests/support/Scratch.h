#pragma once

#include "engine/core/Files.h"

#include <cstdlib>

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
