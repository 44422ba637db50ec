#pragma once

#include <array>
#include <csignal>

namespace engine {

// While it lives, SIGINT, SIGTERM and SIGHUP ask the program to end, wherever no one else has taken them: a JVM, say,
// or a shell that ignores them for a program in the background.
class QuitSignals {
public:
    QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
    ~QuitSignals();

    // Whether one of them has come since.
    static bool received();

private:
    static constexpr std::array signals{SIGINT, SIGTERM, SIGHUP};

    std::array<bool, signals.size()> taken_{};
};

} // namespace engine
