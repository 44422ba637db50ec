/*
 * Formats each line and hands it to the sink or to stderr under one mutex, so that lines stay
 * whole and no sink is replaced while it is being called. The mutex is not recursive, so a sink
 * must not log or set the sink itself.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex logMutex;
bool showsDebug = false;
LogSink logSink;

[[gnu::format(printf, 3, 0)]] void write(Severity severity, const char* tag, const char* format,
                                         std::va_list arguments) {
    const std::scoped_lock lock(logMutex);
    // Tested before formatting, so that a debug line that nobody takes costs little.
    if (severity == Severity::debug && !showsDebug && !logSink)
        return;
    std::string line = formatText(format, arguments);
    if (tag)
        line = std::string(severity == Severity::error ? "E/" : "D/") + tag + ": " + line;
    if (logSink)
        logSink(severity, line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

void setVerbose(bool verbose) {
    const std::scoped_lock lock(logMutex);
    showsDebug = verbose;
}

void setLogSink(LogSink sink) {
    const std::scoped_lock lock(logMutex);
    logSink = std::move(sink);
}

void logDebug(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    write(Severity::debug, nullptr, format, arguments);
    va_end(arguments);
}

void logError(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    write(Severity::error, nullptr, format, arguments);
    va_end(arguments);
}

void logTagged(Severity severity, const char* tag, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    write(severity, tag, format, arguments);
    va_end(arguments);
}

std::string formatText(const char* format, std::va_list arguments) {
    std::va_list measuring;
    // Measuring uses up a va_list, so it gets a copy and the second pass the original.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // A format error gives a negative length, and so an empty text. For "%d" and 42 the length is
    // 2, and the next call may write 3, the last being the string's own terminator.
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

} // namespace engine
