#include "engine/core/Mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::binary_semaphore wakerEntered(0);
std::atomic<bool> wakerUnderWay = false;
std::atomic<int> wakes = 0;

// Slow enough that its end shows, as what it uses may go once it has been replaced.
void slowWaker() {
    ++wakes;
    wakerUnderWay = true;
    wakerEntered.release();
    std::this_thread::sleep_for(300ms);
    wakerUnderWay = false;
}

TEST(MailboxTest, AWakerThatIsReplacedWhileAnotherThreadIsInItIsWaitedForAndNotCalledAgain) {
    engine::runPostedCalls(); // so that no wake is pending
    wakes = 0;
    engine::setGameThreadWaker(&slowWaker);
    std::thread poster([] { engine::postToGameThread("waking", [] {}); });
    ASSERT_TRUE(wakerEntered.try_acquire_for(60s));
    engine::setGameThreadWaker(nullptr);
    EXPECT_FALSE(wakerUnderWay);
    poster.join();

    engine::runPostedCalls();
    engine::postToGameThread("waking", [] {});
    engine::runPostedCalls();
    EXPECT_EQ(wakes, 1);
}

} // namespace
