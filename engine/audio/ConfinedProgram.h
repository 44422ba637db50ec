#pragma once

#include "engine/core/Files.h"

#include <memory>
#include <string>

#include <sys/types.h>

namespace engine {

// A program of the game's that it trusts no more than a file, and a socket to its standard input, until it has ended
// and is reaped. It runs in a PID namespace of its own, made through a user namespace of its own, so that the kernel
// ends everything that it starts when it ends. Where the system refuses that, it leads a session of its own, and the
// game ends what it leaves.
class ConfinedProgram {
public:
    // Nothing, and the error, if it can't be started. Of the game's descriptors it has only the standard error, and it
    // has none of the game's signal handling or environment. It is killed when the thread that starts it ends.
    static std::unique_ptr<ConfinedProgram> start(const Path& program, int* error);

    ConfinedProgram(const ConfinedProgram&) = delete;
    ConfinedProgram& operator=(const ConfinedProgram&) = delete;
    ~ConfinedProgram();

    bool isRunning() const { return pid_ > 0; }
    int socket() const { return socket_; }
    // Readable once the program has ended.
    int endedEvent() const { return pidfd_; }

    // Closes the socket, gives the program `grace` milliseconds to end by itself, kills it and what it started, and
    // reaps it; how it ended.
    std::string end(int grace);

    // A child that the game has ignored ends as a zombie, to be reaped: only so is its number kept until it is reaped,
    // and every signal to it is sure to reach it. So an ignored SIGCHLD is set back to its default.
    static void keepChildrenToReap();

private:
    ConfinedProgram(pid_t pid, int pidfd, int socket, bool confined)
        : pid_(pid), pidfd_(pidfd), socket_(socket), confined_(confined) {}

    pid_t pid_;
    int pidfd_; // readable once the process has ended
    int socket_;
    bool confined_; // to namespaces of its own
};

} // namespace engine
