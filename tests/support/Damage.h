#pragma once

#include "engine/core/Files.h"
#include "engine/core/Noise.h"

#include <fstream>
#include <functional>

#include <sys/stat.h>

// One way in which a file can be broken.
struct Damage {
    std::string name;
    std::function<void(const engine::Path& file)> make;

    void writeTo(const engine::Path& file) const {
        std::filesystem::remove(file);
        make(file);
    }
};

// What can stand in a file's place to keep its reader waiting, or make it take all the memory.
inline std::vector<Damage> hostileFiles() {
    return {
        // Opened as a file, it would keep its reader waiting for a writer.
        {"pipe", [](const engine::Path& file) { mkfifo(file.c_str(), 0600); }},
        // Sparse, so it takes no room on the disk; read whole, it would take all the memory.
        {"huge",
         [](const engine::Path& file) {
             std::ofstream{file};
             std::filesystem::resize_file(file, std::uintmax_t{64} << 30);
         }},
    };
}

inline std::vector<Damage> damagesTo(const engine::Path& original) {
    const std::string whole = engine::readFile(original, engine::sizeLimit::sound).value_or("");
    std::string garbage(4000, '\0');
    engine::Noise noise(1, 1);
    for (char& byte : garbage)
        byte = static_cast<char>(noise.below(256));
    const auto holding = [](std::string bytes) {
        return [bytes = std::move(bytes)](const engine::Path& file) { engine::replaceFile(file, bytes); };
    };
    return {
        {"missing", [](const engine::Path& /*file*/) {}},
        {"empty", holding("")},
        {"cut-off", holding(whole.substr(0, whole.size() / 2))},
        {"garbage", holding(garbage)},
    };
}

// For what the game opens itself.
inline std::vector<Damage> allDamagesTo(const engine::Path& original) {
    std::vector<Damage> damages = damagesTo(original);
    for (Damage& hostile : hostileFiles())
        damages.push_back(std::move(hostile));
    return damages;
}
