/*
 * Floats are stored in the shortest text that from_chars reads back to the same value, whatever
 * the locale.
 */
#include "engine/host/Settings.h"

#include <array>
#include <charconv>

namespace engine {

float Settings::getFloat(const std::string& key) {
    const std::string text = read(key).value_or("");
    // Stays 0 if no number can be read.
    float value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void Settings::setFloat(const std::string& key, float value) {
    std::array<char, 32> text{};
    write(key, {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr});
}

} // namespace engine
