#include "engine/host/Options.h"

#include <charconv>
#include <cstdio>

namespace engine {
namespace {

constexpr int shortestSide = 64;
constexpr int longestSide = 8192;

std::optional<float> parseSide(std::string_view text) {
    int side = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    if (error != std::errc() || end != text.data() + text.size() || side < shortestSide || side > longestSide)
        return std::nullopt;
    return static_cast<float>(side);
}

std::optional<Size> parseSize(std::string_view text) {
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos)
        return std::nullopt;
    const auto width = parseSide(text.substr(0, cross));
    const auto height = parseSide(text.substr(cross + 1));
    return width && height ? std::optional(Size{*width, *height}) : std::nullopt;
}

std::string usage(const Product& product) {
    return std::string("Usage: ") + product.name + " [options]\n\n" + product.description + R"(

  --size WxH   the window's size, for example 600x800
  --verbose    write the debug log to stderr
  --help       show this text
  --version    show the version)";
}

Exit badUsage(const Product& product, const std::string& problem) {
    return {2, std::string(product.name) + ": " + problem};
}

} // namespace

int Exit::report() const {
    std::FILE* stream = status == 0 ? stdout : stderr;
    std::fprintf(stream, "%s\n", message.c_str());
    std::fflush(stream);
    return status;
}

std::variant<Options, Exit> parseOptions(const Product& product, std::span<const std::string> arguments) {
    Options options;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        if (*argument == "--help")
            return Exit{0, usage(product)};
        if (*argument == "--version")
            return Exit{0, std::string(product.title) + " " + product.version};
        if (*argument == "--verbose") {
            options.verbose = true;
        } else if (*argument == "--size") {
            options.windowSize = ++argument == arguments.end() ? std::nullopt : parseSize(*argument);
            if (!options.windowSize)
                return badUsage(product, "--size takes WxH, such as 600x800, with sides from " +
                                             std::to_string(shortestSide) + " to " + std::to_string(longestSide));
        } else {
            return badUsage(product, "unknown option '" + *argument + "' (see --help)");
        }
    }
    return options;
}

} // namespace engine
