/*
 * Turns the exception by which std::thread reports a refusal into an empty result, and logs the
 * first refusal of a row.
 */
#include "engine/core/Threads.h"

#include "engine/core/Log.h"

#include <atomic>
#include <system_error>

namespace engine {
namespace {

std::atomic<bool> refusing{false};

} // namespace

std::optional<std::thread> newThread(std::function<void()> work) {
    try {
        std::thread thread(std::move(work));
        refusing.store(false, std::memory_order_relaxed);
        return thread;
    } catch (const std::system_error& error) {
        // The exchange gives the old value, so of several threads refused at once one logs.
        if (!refusing.exchange(true, std::memory_order_relaxed))
            logError("No thread can be had (%s): the game does the work where it is asked for", error.what());
        return std::nullopt;
    }
}

} // namespace engine
