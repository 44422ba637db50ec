#include "engine/host/QuitSignals.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace engine {
namespace {

std::atomic<bool> quitSignalled = false;
std::atomic<bool> timed = false; // SIGALRM is ours
static_assert(std::atomic<bool>::is_always_lock_free, "for a signal handler");

// Written by the constructor, before any handler can read them.
std::array<char, 160> stuckLine{};
std::array<char, 160> secondLine{};

[[noreturn]] void endAtOnce(const std::array<char, 160>& line) {
    const ssize_t written = write(STDERR_FILENO, line.data(), std::strlen(line.data()));
    static_cast<void>(written); // there is no one else to tell
    _exit(1);
}

void noteQuit(int signal) {
    if (signal == SIGALRM)
        endAtOnce(stuckLine);
    if (quitSignalled.exchange(true))
        endAtOnce(secondLine);
    if (timed)
        alarm(QuitSignals::grace);
}

} // namespace

QuitSignals::QuitSignals(const char* program) {
    std::snprintf(stuckLine.data(), stuckLine.size(),
                  "%s: ended at once, as the game did not end its frame within %u s of the signal to quit\n", program,
                  grace);
    std::snprintf(secondLine.data(), secondLine.size(), "%s: ended at once, on a second signal to quit\n", program);
    quitSignalled = false;
    for (std::size_t i = 0; i < signals.size(); ++i) {
        struct sigaction current {};
        if (sigaction(signals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction handler {};
        handler.sa_handler = noteQuit;
        handler.sa_flags = SA_RESTART;
        sigemptyset(&handler.sa_mask);
        taken_[i] = sigaction(signals[i], &handler, nullptr) == 0;
    }
    timed = taken_.back();
}

QuitSignals::~QuitSignals() {
    honoured();
    timed = false;
    for (std::size_t i = 0; i < signals.size(); ++i)
        if (taken_[i])
            signal(signals[i], SIG_DFL);
}

bool QuitSignals::received() {
    return quitSignalled;
}

void QuitSignals::honoured() {
    if (timed)
        alarm(0);
}

} // namespace engine
