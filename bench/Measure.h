#pragma once

#include "Allocations.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

// What the floor and the game measure alike. Each prints its figures as lines of a name and a number.

// Of frames, for CPU time: each is measured over a steady window, once the screen has settled. The title's pictures
// move in cycles of up to 25 s, so its window is longer, and the floor's is as long as the longest.
inline constexpr double settleSeconds = 3;
inline constexpr double titleSeconds = 20;
inline constexpr double steadySeconds = 10;
inline constexpr int floorFrames = static_cast<int>(titleSeconds * 60);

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

using Instant = std::chrono::system_clock::time_point;

// From what `date +%s%N` said just before the program was run.
inline Instant launchTime(const char* nanoseconds) {
    return Instant(std::chrono::duration_cast<Instant::duration>(
        std::chrono::nanoseconds(std::strtoll(nanoseconds, nullptr, 10))));
}

inline double millisecondsSince(Instant then) {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now() - then).count();
}

// Per frame, of those made in some frames.
inline void reportAllocations(const Allocations& made, int frames) {
    if (!Allocations::counted)
        return;
    report("allocations", static_cast<double>(made.byThisThread) / frames);
    report("allocations-elsewhere", static_cast<double>(made.byOtherThreads) / frames);
    report("allocations-by-program", static_cast<double>(made.byTheProgram));
}
