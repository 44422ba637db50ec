#include "engine/core/Mailbox.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Posted {
    std::string key;
    std::function<void()> call;
};

std::mutex mailboxMutex;
std::vector<Posted> mailbox;

} // namespace

void postToGameThread(std::string key, std::function<void()> call) {
    const std::scoped_lock lock(mailboxMutex);
    std::erase_if(mailbox, [&](const Posted& waiting) { return waiting.key == key; });
    mailbox.push_back({std::move(key), std::move(call)});
}

void runPostedCalls() {
    std::vector<Posted> posted;
    {
        const std::scoped_lock lock(mailboxMutex);
        posted.swap(mailbox);
    }
    for (const Posted& each : posted)
        each.call();
}

} // namespace engine
