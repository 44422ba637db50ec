#include "engine/core/Mailbox.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex mailboxMutex;
std::vector<std::function<void()>> mailbox;

} // namespace

void postToGameThread(std::function<void()> call) {
    const std::scoped_lock lock(mailboxMutex);
    mailbox.push_back(std::move(call));
}

void runPostedCalls() {
    std::vector<std::function<void()>> calls;
    {
        const std::scoped_lock lock(mailboxMutex);
        calls.swap(mailbox);
    }
    for (const auto& call : calls)
        call();
}

} // namespace engine
