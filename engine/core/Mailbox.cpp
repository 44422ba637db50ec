#include "engine/core/Mailbox.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Posted {
    std::string key;
    std::function<void()> call;
};

// Held for moves alone: the two lists trade places in each frame and keep their room, and a replaced call ends after
// the lock. Posting threads step aside while the game thread collects, so that however many of them there are, it
// does not wait behind them.
std::mutex mailboxMutex;
std::vector<Posted> mailbox;
std::atomic<bool> collecting = false;
// A flood wakes the game thread once: from the first post after the calls were collected. The waker is called under
// its mutex, so that once it has been replaced no thread is still in it.
std::mutex wakerMutex;
void (*waker)() = nullptr; // guarded by the mutex
std::atomic<bool> wakePending = false;

} // namespace

void postToGameThread(std::string key, std::function<void()> call) {
    Posted posting{std::move(key), std::move(call)};
    while (collecting)
        std::this_thread::yield();
    {
        const std::scoped_lock lock(mailboxMutex);
        const auto waiting = std::ranges::find(mailbox, posting.key, &Posted::key);
        if (waiting == mailbox.end()) {
            mailbox.push_back(std::move(posting));
        } else {
            std::rotate(waiting, waiting + 1, mailbox.end());
            std::swap(mailbox.back(), posting);
        }
    }
    if (wakePending)
        return;
    const std::scoped_lock lock(wakerMutex);
    if (waker && !wakePending.exchange(true))
        waker();
}

void runPostedCalls() {
    static std::vector<Posted> posted;
    collecting = true;
    wakePending = false;
    {
        const std::scoped_lock lock(mailboxMutex);
        posted.swap(mailbox);
    }
    collecting = false;
    for (const Posted& each : posted)
        each.call();
    posted.clear();
}

bool postedCallsWait() {
    const std::scoped_lock lock(mailboxMutex);
    return !mailbox.empty();
}

void setGameThreadWaker(void (*wake)()) {
    const std::scoped_lock lock(wakerMutex);
    waker = wake;
}

} // namespace engine
