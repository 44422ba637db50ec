#pragma once

#include <array>
#include <csignal>
#include <ctime>

namespace engine {

// How long the game thread's frame may go on after a quit signal.
struct QuitPatience {
    unsigned still = 2; // seconds, by the clock on the wall, in which the game thread barely runs
    unsigned busy = 10; // seconds of the game thread's own time, since the signal
};

// While it lives, SIGINT, SIGTERM and SIGHUP ask the program to end, wherever no one else has taken them: a JVM, say,
// or a shell that ignores them for a program in the background. A game thread stuck outside the game, in a driver
// say, can't honour them. So after the first, the thread that made this, the game thread, is watched until it ends the
// frame under way: the process ends at once, with a line and status 1, if that thread stands still, or if it runs on
// and on (QuitPatience). A frame that is only slow, on a busy machine or under the sanitizers, is left to end. A second
// signal ends the process at once too.
class QuitSignals {
public:
    // `program` begins the line.
    explicit QuitSignals(const char* program, QuitPatience patience = {});
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
    ~QuitSignals();

    // Whether one of them has come since.
    static bool received();

    // For the game thread, at the end of a frame that saw one: the game ends as it will, without a deadline.
    static void honoured();

private:
    static constexpr std::array signals{SIGINT, SIGTERM, SIGHUP, SIGALRM}; // the last to time the frame

    std::array<bool, signals.size()> taken_{};
};

} // namespace engine
