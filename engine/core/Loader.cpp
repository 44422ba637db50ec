#include "engine/core/Loader.h"

namespace engine {
namespace {

constexpr auto quitCheckPeriod = std::chrono::milliseconds(50);

} // namespace

void Loader::enqueue(std::shared_ptr<Job> job) {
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
        const std::shared_ptr<Job> job = std::move(jobs_.front());
        jobs_.pop_front();
        if (job->stage == Job::Stage::queued)
            run(*job, lock);
    }
}

void Loader::run(Job& job, std::unique_lock<std::mutex>& lock) {
    job.stage = Job::Stage::running;
    lock.unlock();
    job.run();
    lock.lock();
    job.stage = Job::Stage::done;
    jobDone_.notify_all();
}

bool Loader::isDone(const Job& job) {
    const std::scoped_lock lock(mutex_);
    return job.stage == Job::Stage::done;
}

bool Loader::finish(Job& job) {
    std::unique_lock lock(mutex_);
    if (job.stage == Job::Stage::queued)
        run(job, lock);
    while (!jobDone_.wait_for(lock, quitCheckPeriod, [&job] { return job.stage == Job::Stage::done; })) {
        lock.unlock();
        const bool givingUp = quitRequested_ && quitRequested_();
        lock.lock();
        if (givingUp)
            return job.stage == Job::Stage::done;
    }
    return true;
}

} // namespace engine
