#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace engine {

// Does slow work ahead of time, in order, on a thread of its own. A result that is asked for before its turn is
// worked out by the asker, who therefore never waits behind other jobs. Jobs not yet begun are dropped at the end, and
// the end waits for the job under way, so that no job outlives what it uses. So a job must end. The engine's do: they
// read only regular files, and refuse any other at once, and the sound program is stopped before the end waits. Where
// the system has no thread to give, the loader does the jobs itself: those that wait as it starts, and each later one
// as it comes.
class Loader {
    struct Job;
    template <class T>
    struct Task;

public:
    // What a job gives. Copies share it.
    template <class T>
    class Result {
    public:
        Result() = default;

        bool valid() const { return task_ != nullptr; }
        bool ready() const { return loader_->isDone(*task_); }

        // Null if the loader's thread was at the job and a quit was asked for meanwhile.
        T* get() const { return loader_->finish(*task_) ? &*task_->value : nullptr; }

    private:
        friend Loader;
        Result(Loader& loader, std::shared_ptr<Task<T>> task) : loader_(&loader), task_(std::move(task)) {}

        Loader* loader_ = nullptr;
        std::shared_ptr<Task<T>> task_;
    };

    template <class Work>
    auto ahead(Work work) {
        using T = std::invoke_result_t<Work&>;
        auto task = std::make_shared<Task<T>>(std::move(work));
        enqueue(task);
        return Result<T>(*this, std::move(task));
    }

    // A wait of the asking thread for a job that the loader's thread is at asks this every 50 ms, and gives up on the
    // job if it says yes. Without it, such a wait lasts as long as the job.
    void setQuitCheck(std::function<bool()> quitRequested) { quitRequested_ = std::move(quitRequested); }

    Loader() = default;
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;
    ~Loader();

    // Until then jobs only queue up. Later calls do nothing.
    void start();

private:
    struct Job {
        enum class Stage { queued, running, done };

        virtual ~Job() = default;
        virtual void run() = 0;

        Stage stage = Stage::queued; // guarded by the loader's mutex
    };

    template <class T>
    struct Task final : Job {
        explicit Task(std::function<T()> work) : work(std::move(work)) {}
        void run() override { value.emplace(std::exchange(work, nullptr)()); }

        std::function<T()> work;
        std::optional<T> value; // once done
    };

    // What the loader's thread works with.
    struct Shared {
        std::mutex mutex;
        std::condition_variable jobAdded;
        std::condition_variable jobDone;
        std::deque<std::shared_ptr<Job>> jobs;
        bool stopping = false;
    };

    void enqueue(std::shared_ptr<Job> job);
    static void work(Shared& shared);
    static void run(Shared& shared, Job& job, std::unique_lock<std::mutex>& lock);
    bool isDone(const Job& job);
    bool finish(Job& job);

    Shared shared_;
    std::function<bool()> quitRequested_;
    std::thread thread_;
    bool alone_ = false; // without a thread, once started; guarded by the mutex
};

} // namespace engine
