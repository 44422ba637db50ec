#pragma once

#include <cstddef>

// Counts every allocation through the C library, which is where operator new goes too. Not under a sanitizer, which
// has an allocator of its own.
struct Allocations {
    std::size_t byThisThread = 0;
    std::size_t byOtherThreads = 0;
    // On this thread by operator new, or by a direct call from the program's own code: not by the libraries.
    std::size_t byTheProgram = 0;

    static const bool counted;
    static Allocations sinceStart();

    Allocations operator-(const Allocations& earlier) const {
        return {byThisThread - earlier.byThisThread, byOtherThreads - earlier.byOtherThreads,
                byTheProgram - earlier.byTheProgram};
    }
    Allocations operator+(const Allocations& later) const {
        return {byThisThread + later.byThisThread, byOtherThreads + later.byOtherThreads,
                byTheProgram + later.byTheProgram};
    }
};
