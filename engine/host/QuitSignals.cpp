#include "engine/host/QuitSignals.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

namespace engine {
namespace {

// Less than this of the game thread's time between two looks, and it stands still: it waits for what won't come.
constexpr std::int64_t stillness = 1'000'000; // nanoseconds

// A look that comes later than this after it was due, as when the process was stopped, saw a time in which the game
// thread could not run: it judges nothing.
constexpr std::int64_t lateLook = 250'000'000; // nanoseconds

std::atomic<bool> quitSignalled = false;
std::atomic<bool> timed = false;    // SIGALRM is ours
std::atomic<bool> watching = false; // a frame is under way that saw no signal at its start
std::atomic<std::int64_t> ranAtSignal = 0, ranAtLook = 0, lookDue = 0;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
              "for a signal handler");

// Written by the constructor, before any handler can read them.
QuitPatience watch;
clockid_t gameThreadTime{};
std::array<char, 160> stillLine{};
std::array<char, 160> busyLine{};
std::array<char, 160> secondLine{};

[[noreturn]] void endAtOnce(const std::array<char, 160>& line) {
    const ssize_t written = write(STDERR_FILENO, line.data(), std::strlen(line.data()));
    static_cast<void>(written); // there is no one else to tell
    _exit(1);
}

// The game thread's time, or -1 once there is no such thread.
std::int64_t gameThreadRan() {
    timespec ran{};
    if (clock_gettime(gameThreadTime, &ran) != 0)
        return -1;
    return std::int64_t{ran.tv_sec} * 1'000'000'000 + ran.tv_nsec;
}

std::int64_t now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void lookAgainLater() {
    lookDue = now() + std::int64_t{watch.still} * 1'000'000'000;
    alarm(watch.still);
}

// Every `still` seconds after the signal, until the frame ends.
void lookAtTheFrame() {
    if (!watching)
        return;
    const std::int64_t ran = gameThreadRan();
    const bool onTime = now() - lookDue < lateLook;
    if (ran < 0 || (ran - ranAtLook.exchange(ran) < stillness && onTime))
        endAtOnce(stillLine);
    if (ran - ranAtSignal > std::int64_t{watch.busy} * 1'000'000'000)
        endAtOnce(busyLine);
    lookAgainLater();
}

void noteQuit(int signal) {
    if (signal == SIGALRM) {
        lookAtTheFrame();
        return;
    }
    if (quitSignalled.exchange(true))
        endAtOnce(secondLine);
    if (!timed)
        return;
    const std::int64_t ran = gameThreadRan();
    ranAtSignal = ran;
    ranAtLook = ran;
    watching = true;
    lookAgainLater();
}

} // namespace

QuitSignals::QuitSignals(const char* program, QuitPatience patience) {
    watch = patience;
    pthread_getcpuclockid(pthread_self(), &gameThreadTime);
    std::snprintf(stillLine.data(), stillLine.size(),
                  "%s: ended at once, as the game's frame stood still for %u s after the signal to quit\n", program,
                  patience.still);
    std::snprintf(busyLine.data(), busyLine.size(),
                  "%s: ended at once, as the game's frame ran on for %u s of its time after the signal to quit\n",
                  program, patience.busy);
    std::snprintf(secondLine.data(), secondLine.size(), "%s: ended at once, on a second signal to quit\n", program);
    quitSignalled = false;
    watching = false;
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
    watching = false;
    if (timed)
        alarm(0);
}

} // namespace engine
