#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

// What the floor and the game measure alike. Each prints its figures as lines of a name and a number.

inline constexpr int measuredFrames = 300;

inline void report(const char* name, double value) {
    std::printf("%s %f\n", name, value);
}

// Of all threads, and so of a software renderer's, too.
inline double cpuMilliseconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

inline double peakMebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// `started` is what `date +%s%N` said just before the program was run.
inline double millisecondsSince(const char* started) {
    const std::chrono::nanoseconds then(std::strtoll(started, nullptr, 10));
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch() - then)
        .count();
}
