#pragma once

#include "engine/core/Geometry.h"

#include <span>
#include <string>
#include <variant>

namespace engine {

// What a program says of itself.
struct Product {
    const char* title;
    const char* name; // of the command and of its folders
    const char* version;
    Size windowSize;
    const char* usage;             // what --help shows below its first line, which names the command
    const char* command = nullptr; // as it was started, if not by its name
    // Of the assets folder: those that the first screen shows, which decode while the window opens.
    std::span<const char* const> firstPictures = {};
};

struct Options {
    std::optional<Size> windowSize;
    bool verbose = false;
};

// The program is to print this and end: on stdout for status 0, otherwise on stderr.
struct Exit {
    int status = 0;
    std::string message;

    // Prints the message and returns the status.
    int report() const;
};

// `arguments` are those after the program's name.
std::variant<Options, Exit> parseOptions(const Product& product, std::span<const std::string> arguments);

} // namespace engine
