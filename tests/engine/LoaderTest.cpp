/*
 * Gives a loader jobs and checks which thread does each one: the loader's own, the one that asks
 * for a result, or, where no thread can be had, the one that calls the loader. Semaphores hold a
 * job at a known point, so that a test knows what has begun before it goes on.
 */
#include "engine/core/Loader.h"
#include "tests/support/NoThreads.h"
#include "tests/support/Recorders.h"

#include <gmock/gmock.h>

#include <semaphore>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(LoaderTest, AnAskerDoesAJobThatHasNotBegunAndGivesUpOnOneThatHasWhenAQuitIsAsked) {
    engine::Loader loader;
    std::binary_semaphore begun(0);
    std::binary_semaphore release(0);
    const auto busy = loader.ahead([&] {
        begun.release();
        return release.try_acquire_for(60s);
    });
    const auto queued = loader.ahead([] { return 2; });
    int checks = 0;
    // True at the third call alone: the first wait for the busy job is given up there, and later
    // calls count on from 4, so the last wait lasts until the job is done.
    loader.setQuitCheck([&checks] { return ++checks == 3; });
    loader.start();
    // From here the loader's thread is inside the first job, which blocks it, so the queued one is
    // left to its asker.
    begun.acquire();

    EXPECT_EQ(*queued.get(), 2);
    EXPECT_EQ(checks, 0) << "done at once";
    EXPECT_EQ(busy.get(), nullptr);
    EXPECT_EQ(checks, 3);
    EXPECT_FALSE(busy.ready());

    release.release();
    EXPECT_TRUE(*busy.get());
    EXPECT_TRUE(busy.ready());
}

// A job left to end by itself would use what its caller has let go: here, the flags.
TEST(LoaderTest, ItsEndDropsTheJobsNotBegunAndWaitsForTheOneUnderWay) {
    std::binary_semaphore begun(0);
    bool ended = false;
    bool dropped = true;
    {
        engine::Loader loader;
        loader.ahead([&] {
            begun.release();
            std::this_thread::sleep_for(400ms);
            return ended = true;
        });
        loader.ahead([&] { return dropped = false; });
        loader.start();
        // Without this wait the loader could end before its thread took the first job, which would
        // then be dropped as well.
        begun.acquire();
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(dropped);
}

// The game goes on where the system's threads are used up, as it says in one line, however many loaders it has.
TEST(LoaderTest, WithoutAThreadItDoesTheJobsItselfAsItStartsAndAsTheyCome) {
    LogRecorder log;
    std::vector<int> done;
    withoutNewThreads([&] {
        engine::Loader first;
        engine::Loader second;
        first.ahead([&done] { return done.emplace_back(1); });
        second.ahead([&done] { return done.emplace_back(2); });
        const auto asked = first.ahead([&done] { return done.emplace_back(3); });
        first.start();
        // Both jobs of the first loader are done within its start, in the order given; 2 waits for
        // the second loader's own start.
        EXPECT_EQ(done, (std::vector{1, 3}));
        EXPECT_TRUE(asked.ready());
        EXPECT_EQ(*asked.get(), 3);
        second.start();
        const auto later = first.ahead([&done] { return done.emplace_back(4); });
        EXPECT_TRUE(later.ready());
        EXPECT_EQ(done, (std::vector{1, 3, 2, 4}));
    });
    EXPECT_THAT(log.takeErrors(), testing::ElementsAre(testing::StartsWith("No thread can be had (")));
}

} // namespace
