#pragma once

#include "engine/core/Files.h"
#include "engine/core/Noise.h"

// One way in which a file can be broken.
struct Damage {
    std::string name;
    std::optional<std::string> bytes;

    void writeTo(const engine::Path& file) const {
        std::filesystem::remove(file);
        if (bytes)
            engine::replaceFile(file, *bytes);
    }
};

inline std::vector<Damage> damagesTo(const engine::Path& original) {
    const std::string whole = engine::readFile(original).value_or("");
    std::string garbage(4000, '\0');
    engine::Noise noise(1, 1);
    for (char& byte : garbage)
        byte = static_cast<char>(noise.below(256));
    return {{"missing", {}}, {"empty", ""}, {"cut-off", whole.substr(0, whole.size() / 2)}, {"garbage", garbage}};
}
