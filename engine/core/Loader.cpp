#include "engine/core/Loader.h"

namespace engine {

void Loader::enqueue(std::function<void()> job) {
    const std::scoped_lock lock(mutex_);
    jobs_.push_back(std::move(job));
    jobAdded_.notify_one();
}

void Loader::start() {
    if (!thread_.joinable())
        thread_ = std::jthread([this](const std::stop_token& stop) { work(stop); });
}

void Loader::work(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (jobAdded_.wait(lock, stop, [this] { return !jobs_.empty(); }) && !stop.stop_requested()) {
        const std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace engine
