#pragma once

#include <array>
#include <csignal>

namespace engine {

// While it lives, SIGINT, SIGTERM and SIGHUP ask the program to end, wherever no one else has taken them: a JVM, say,
// or a shell that ignores them for a program in the background. A game thread stuck outside the game, in a driver
// say, can't honour them; so the process ends at once, with a line and status 1, if the frame under way has not ended
// within 2 s of the first, or when a second one comes.
class QuitSignals {
public:
    static constexpr unsigned grace = 2; // seconds

    // `program` begins the line.
    explicit QuitSignals(const char* program);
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
