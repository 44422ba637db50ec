#include "engine/host/QuitSignals.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<bool> quitSignalled = false;
static_assert(std::atomic<bool>::is_always_lock_free, "for a signal handler");

void noteQuit(int /*signal*/) {
    quitSignalled = true;
}

} // namespace

QuitSignals::QuitSignals() {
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
}

QuitSignals::~QuitSignals() {
    for (std::size_t i = 0; i < signals.size(); ++i)
        if (taken_[i])
            signal(signals[i], SIG_DFL);
}

bool QuitSignals::received() {
    return quitSignalled;
}

} // namespace engine
