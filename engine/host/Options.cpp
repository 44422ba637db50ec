/*
 * Turns the command line into Options, or into an Exit that carries a status and a message.
 * parseOptions walks the arguments once and returns at the first that asks for text or can't be
 * used, so those after it go unexamined. Sizes pass through parseSize and parseSide, and an
 * unknown argument is echoed through quoted. Nothing is printed until Exit::report is called.
 */
#include "engine/host/Options.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

constexpr int shortestSide = 64;
constexpr int longestSide = 8192;

std::optional<float> parseSide(std::string_view text) {
    int side = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    // from_chars stops at the first character that is no digit, so the check of end refuses 600px;
    // empty text and overflow set error.
    if (error != std::errc() || end != text.data() + text.size() || side < shortestSide || side > longestSide)
        return std::nullopt;
    return static_cast<float>(side);
}

std::optional<Size> parseSize(std::string_view text) {
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos)
        return std::nullopt;
    const auto width = parseSide(text.substr(0, cross));
    // The split is at the first x, so 600x800x2 leaves 800x2 here, which parseSide refuses.
    const auto height = parseSide(text.substr(cross + 1));
    return width && height ? std::optional(Size{*width, *height}) : std::nullopt;
}

std::string usage(const Product& product) {
    std::string text =
        std::string("Usage: ") + (product.command ? product.command : product.name) + " [options]\n\n" + product.usage;
    // Exit::report ends the message with a newline of its own.
    while (text.ends_with('\n'))
        text.pop_back();
    return text;
}

Exit badUsage(const Product& product, const std::string& problem) {
    return {2, std::string(product.name) + ": " + problem};
}

// The length of the printable UTF-8 character at the start of `text`; 0 for a control character or a broken byte.
std::size_t printableCharacter(std::string_view text) {
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byte(0) < 0x80)
        return byte(0) >= ' ' && byte(0) != 0x7f ? 1 : 0;
    const std::size_t length = byte(0) < 0xc2 ? 0 : byte(0) < 0xe0 ? 2 : byte(0) < 0xf0 ? 3 : byte(0) < 0xf5 ? 4 : 0;
    // The length is compared before byte(1) is read, as the text may end in the middle of a
    // character.
    if (length == 0 || length > text.size() || (byte(0) == 0xc2 && byte(1) < 0xa0)) // U+0080 to U+009F control
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
    return length;
}

// An argument as a terminal can show it in a line: shortened, with control characters and broken bytes escaped.
std::string quoted(std::string_view argument) {
    constexpr std::size_t longest = 40; // characters
    std::string shown;
    std::size_t characters = 0;
    for (; !argument.empty() && characters < longest; ++characters) {
        const std::size_t length = printableCharacter(argument);
        if (length > 0) {
            shown += argument.substr(0, length);
        } else {
            constexpr std::string_view digits = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(argument[0]);
            // The two halves of the byte become hex digits: 0x1b gives 1 and b, so it shows as
            // \x1b. These four count as one character towards longest.
            shown += {'\\', 'x', digits[byte >> 4], digits[byte & 0xf]};
        }
        // After an escape only one byte is dropped, so a good character right behind a broken byte
        // still shows as itself.
        argument.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return "'" + shown + (argument.empty() ? "'" : "'...");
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
        } else if (*argument == "--size" || argument->starts_with("--size=")) {
            if (argument->starts_with("--size="))
                options.windowSize = parseSize(std::string_view(*argument).substr(std::strlen("--size=")));
            else
                options.windowSize = ++argument == arguments.end() ? std::nullopt : parseSize(*argument);
            // A --size with nothing after it has moved argument to the end, and returning here
            // keeps the loop from stepping past it.
            if (!options.windowSize)
                return badUsage(product, "--size takes WxH, such as 600x800, with sides from " +
                                             std::to_string(shortestSide) + " to " + std::to_string(longestSide));
        } else {
            return badUsage(product, "unknown option " + quoted(*argument) + " (see --help)");
        }
    }
    return options;
}

} // namespace engine
