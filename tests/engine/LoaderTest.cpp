#include "engine/core/Loader.h"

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
    loader.setQuitCheck([&checks] { return ++checks == 3; });
    loader.start();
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
        begun.acquire();
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(dropped);
}

} // namespace
