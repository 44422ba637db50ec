#include "engine/core/Loader.h"

#include <gmock/gmock.h>

#include <atomic>
#include <semaphore>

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

} // namespace

TEST(LoaderTest, ItsEndDoesNotWaitForAJobThatDoesNotEnd) {
    struct Stall {
        std::binary_semaphore begun{0};
        std::binary_semaphore release{0};
        std::atomic<bool> ended = false;
    };
    const auto stall = std::make_shared<Stall>();
    {
        engine::Loader loader;
        loader.ahead([stall] {
            stall->begun.release();
            stall->release.try_acquire_for(60s);
            return stall->ended = true;
        });
        loader.start();
        stall->begun.acquire();
    }
    EXPECT_FALSE(stall->ended);
    stall->release.release();
}
