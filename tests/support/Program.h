#pragma once

#include "tests/support/Recorders.h"

#include <string>
#include <utility>

#include <sys/types.h>

// What a test asks of a program that it starts, beyond its command.
struct ProgramOptions {
    // Settings as "NAME=value", over the test's own environment: the first of a name holds.
    Lines environment;
    // Where its standard output and its standard error go: a descriptor of the test's, or -1 for /dev/null. Its
    // standard input is the test's.
    int output = -1;
    int errors = -1;
    // A descriptor of the test's that stays open in it; all the others but those three are closed.
    int keep = -1;
    // Killed as the test's process ends, however that ends.
    bool endsWithTest = false;
};

// Starts the program that the command's first word names, found in PATH as a shell finds it. It starts with every
// signal at its default and none blocked, whatever the test has done with its own. Its process; 0 if it could not
// start.
pid_t startProgram(const Lines& command, const ProgramOptions& options = {});

// Runs it to its end: its exit status, or 128 and the signal that ended it, and what it wrote to its output and its
// standard error together. The options' output and errors are not used.
std::pair<int, std::string> runProgram(const Lines& command, ProgramOptions options = {});
