#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

// The log takes whole lines, from any thread.
namespace engine {

enum class Severity { debug, error };

using LogSink = std::function<void(Severity, std::string_view line)>;

// Lines go to stderr, debug lines only when verbose; or all of them go to the sink, while one is set.
void setVerbose(bool verbose);
void setLogSink(LogSink sink);

[[gnu::format(printf, 1, 2)]] void logDebug(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void logError(const char* format, ...);

// A line in the form of the device's system log: "E/tag: text".
[[gnu::format(printf, 3, 4)]] void logTagged(Severity severity, const char* tag, const char* format, ...);

// printf into a string of any length.
[[gnu::format(printf, 1, 0)]] std::string formatText(const char* format, std::va_list arguments);

} // namespace engine
