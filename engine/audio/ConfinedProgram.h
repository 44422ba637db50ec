#pragma once

#include "engine/core/Files.h"

#include <memory>
#include <string>

#include <sys/types.h>

namespace engine {

// A program of the game's that it trusts no more than a file, and a socket to its standard input, until it has ended
// and is reaped. The game's child is a keeper, a small process of the game's own that is the program's parent: it
// tells the game how the program ended, and ends what the program left. The keeper and the program run in a PID
// namespace of their own, made through a user namespace of their own, so that the kernel ends everything that the
// program starts when the keeper ends. Where the system refuses that, the keeper is the subreaper of what the program
// starts, and ends it. Nothing else of the game's is ever ended, and the game is no subreaper.
class ConfinedProgram {
public:
    // Nothing, and the error, if it can't be started. It has none of the game's descriptors, signal handling or
    // environment: its standard input is the socket, and its output and error go to /dev/null. It is killed when the
    // thread that starts it ends, and when the game does.
    static std::unique_ptr<ConfinedProgram> start(const Path& program, int* error);

    ConfinedProgram(const ConfinedProgram&) = delete;
    ConfinedProgram& operator=(const ConfinedProgram&) = delete;
    ~ConfinedProgram();

    bool isRunning() const { return pid_ > 0; }
    int socket() const { return socket_; }
    // Readable once the program has ended.
    int endedEvent() const { return report_; }

    // Closes the socket, gives the program `grace` milliseconds to end by itself, has it killed with what it started,
    // and reaps its keeper; how it ended.
    std::string end(int grace);

    // A child that the game has ignored ends as a zombie, to be reaped: only so is its number kept until it is reaped,
    // and every signal to it is sure to reach it. So an ignored SIGCHLD is set back to its default.
    static void keepChildrenToReap();

private:
    ConfinedProgram(pid_t keeper, int pidfd, int socket, int report)
        : pid_(keeper), pidfd_(pidfd), socket_(socket), report_(report) {}

    pid_t pid_; // the keeper's
    int pidfd_; // the keeper's
    int socket_;
    int report_; // what the keeper tells
};

} // namespace engine
