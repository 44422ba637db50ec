/*
 * Runs each job at most once, on whichever thread claims it first. One mutex guards the queue and
 * the stages: whoever finds a job queued marks it running before letting go of the mutex, which
 * makes the job theirs, and takes the mutex again to mark it done.
 */
#include "engine/core/Loader.h"

#include "engine/core/Threads.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

constexpr auto quitCheckPeriod = 50ms;

} // namespace

Loader::~Loader() {
    if (!thread_.joinable())
        return;
    {
        const std::scoped_lock lock(shared_.mutex);
        // Set under the mutex, so that the worker cannot miss it between testing for it and
        // falling asleep.
        shared_.stopping = true;
        shared_.jobAdded.notify_one();
    }
    thread_.join();
}

void Loader::enqueue(std::shared_ptr<Job> job) {
    std::unique_lock lock(shared_.mutex);
    if (alone_)
        return run(shared_, *job, lock);
    shared_.jobs.push_back(std::move(job));
    shared_.jobAdded.notify_one();
}

void Loader::start() {
    std::unique_lock lock(shared_.mutex);
    if (thread_.joinable() || alone_)
        return;
    if (std::optional<std::thread> thread = newThread([this] { work(shared_); })) {
        thread_ = std::move(*thread);
        return;
    }
    // Set before the loop, as run() lets go of the mutex: a job that comes meanwhile is run by
    // enqueue().
    alone_ = true;
    while (!shared_.jobs.empty()) {
        const std::shared_ptr<Job> job = std::move(shared_.jobs.front());
        shared_.jobs.pop_front();
        if (job->stage == Job::Stage::queued)
            run(shared_, *job, lock);
    }
}

void Loader::work(Shared& shared) {
    std::unique_lock lock(shared.mutex);
    while (true) {
        shared.jobAdded.wait(lock, [&shared] { return shared.stopping || !shared.jobs.empty(); });
        if (shared.stopping)
            break;
        const std::shared_ptr<Job> job = std::move(shared.jobs.front());
        shared.jobs.pop_front();
        // A job that finish() ran out of turn is still in the queue, and is skipped here.
        if (job->stage == Job::Stage::queued)
            run(shared, *job, lock);
    }
}

void Loader::run(Shared& shared, Job& job, std::unique_lock<std::mutex>& lock) {
    job.stage = Job::Stage::running;
    lock.unlock();
    job.run();
    lock.lock();
    job.stage = Job::Stage::done;
    shared.jobDone.notify_all();
}

bool Loader::isDone(const Job& job) {
    const std::scoped_lock lock(shared_.mutex);
    return job.stage == Job::Stage::done;
}

bool Loader::finish(Job& job) {
    std::unique_lock lock(shared_.mutex);
    if (job.stage == Job::Stage::queued)
        run(shared_, job, lock);
    while (!shared_.jobDone.wait_for(lock, quitCheckPeriod, [&job] { return job.stage == Job::Stage::done; })) {
        // The worker can end the job during the check, so the stage is read again before giving
        // up.
        lock.unlock();
        const bool givingUp = quitRequested_ && quitRequested_();
        lock.lock();
        if (givingUp)
            return job.stage == Job::Stage::done;
    }
    return true;
}

} // namespace engine
