#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace engine {

// Does slow work ahead of time, in order, on a thread of its own. A result that is asked for before its turn is
// worked out by the asker, who therefore never waits behind other jobs. Jobs not yet begun are dropped at the end.
class Loader {
public:
    template <class Job>
    auto ahead(Job job) {
        auto result = std::async(std::launch::deferred, std::move(job)).share();
        enqueue([result] { result.wait(); });
        return result;
    }

    // Until then jobs only queue up. Later calls do nothing.
    void start();

private:
    void enqueue(std::function<void()> job);
    void work(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any jobAdded_;
    std::deque<std::function<void()>> jobs_;
    std::jthread thread_;
};

} // namespace engine
