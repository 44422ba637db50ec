#include "engine/audio/ClipStore.h"
#include "tests/support/EngineTest.h"

#include <cstring>
#include <future>
#include <limits>
#include <tuple>

#include <fcntl.h>
#include <linux/userfaultfd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace engine;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Clips of every length that matters: one sample, an odd count, a count past a page, and the extremes.
std::vector<Samples> someClips() {
    std::vector<Samples> clips{{7}, {1, -2, 3}, Samples(5000), {std::numeric_limits<std::int16_t>::min(), 0, 32767}};
    for (std::size_t i = 0; i < clips[2].size(); ++i)
        clips[2][i] = static_cast<std::int16_t>(i * 2654435761u);
    return clips;
}

bool isEmptyFolder(const Path& folder) {
    return std::filesystem::directory_iterator(folder) == std::filesystem::directory_iterator();
}

class ClipStoreTest : public testing::Test {
protected:
    LogRecorder log;
    Scratch scratch;
};

// Puts from several threads at once, and each comes back as it went in. The file has no name from the start.
TEST_F(ClipStoreTest, EachClipComesBackExactlyAndTheFileHasNoName) {
    ClipStore store(scratch.path());
    const std::vector<Samples> clips = someClips();
    std::vector<std::future<std::optional<ClipStore::Place>>> puts(clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i)
        puts[i] = std::async(std::launch::async, [&store, &clip = clips[i]] { return store.put(clip); });
    std::vector<ClipStore::Place> places(clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i)
        places[i] = puts[i].get().value();
    EXPECT_TRUE(isEmptyFolder(scratch.path()));
    EXPECT_NE(unnamedFileIn(scratch.path()), -1);
    for (int twice = 0; twice < 2; ++twice)
        for (std::size_t i = 0; i < clips.size(); ++i) {
            std::string failure;
            EXPECT_EQ(store.get(places[i], &failure), clips[i]) << i;
        }
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

// The store as a whole gets one line; a later put tries again, and one that fits is kept whole.
TEST_F(ClipStoreTest, WhatCantBeStoredGetsOneLineForTheStore) {
    const std::vector<Samples> clips = someClips();
    {
        ClipStore store(scratch.path() / "missing");
        EXPECT_EQ(store.put(clips[0]), std::nullopt);
        EXPECT_EQ(store.put(clips[1]), std::nullopt);
        EXPECT_THAT(log.takeErrors(),
                    ElementsAre(HasSubstr("Keeping the sounds in memory: can't make a file in " +
                                          (scratch.path() / "missing").string() + ": No such file or directory")));
    }
    ClipStore store(scratch.path());
    std::optional<ClipStore::Place> small;
    withoutRoom([&] {
        EXPECT_EQ(store.put(clips[2]), std::nullopt);
        EXPECT_EQ(store.put(clips[2]), std::nullopt);
        small = store.put(clips[1]); // within the 20 bytes that may be written
    });
    EXPECT_THAT(log.takeErrors(),
                ElementsAre(HasSubstr("can't write to its file in " + scratch.path().string() + ": File too large")));
    std::string failure;
    ASSERT_TRUE(small);
    EXPECT_EQ(store.get(*small, &failure), clips[1]);
    const std::optional<ClipStore::Place> large = store.put(clips[2]);
    ASSERT_TRUE(large);
    EXPECT_EQ(store.get(*large, &failure), clips[2]);
    EXPECT_THAT(log.takeErrors(), IsEmpty());
}

// A file cut short from outside costs the clips past its end, and only them.
TEST_F(ClipStoreTest, ACutShortFileCostsOnlyTheClipsPastItsEnd) {
    ClipStore store(scratch.path());
    const std::vector<Samples> clips = someClips();
    const ClipStore::Place first = store.put(clips[1]).value();
    const ClipStore::Place second = store.put(clips[2]).value();
    ASSERT_EQ(ftruncate(unnamedFileIn(scratch.path()), static_cast<off_t>(second.offset + 10)), 0);
    std::string failure;
    EXPECT_EQ(store.get(first, &failure), clips[1]);
    EXPECT_EQ(store.get(second, &failure), std::nullopt);
    EXPECT_EQ(failure, "its stored copy is cut short");
}

// The store holds at most its total, whether on disk or in memory; a clip that would pass it stays out, with why.
TEST_F(ClipStoreTest, AClipPastTheTotalStaysOut) {
    const Samples clip(1000);
    for (const bool onDisk : {true, false}) {
        ClipStore store(onDisk ? scratch.path() : scratch.path() / "missing", 4000);
        std::string refusal;
        EXPECT_EQ(store.put(clip, &refusal).has_value(), onDisk);
        EXPECT_EQ(store.put(clip, &refusal).has_value(), onDisk);
        EXPECT_EQ(refusal, "");
        EXPECT_EQ(store.put(Samples(1), &refusal), std::nullopt);
        EXPECT_EQ(refusal, "its 2 bytes of samples would take the sounds held past the 3.9 KiB allowed");
        log.takeErrors();
    }
    // In exact bytes where the rounded sizes would read as the same figure.
    const std::vector<std::tuple<std::uintmax_t, std::size_t, std::string>> cases{
        {4000, 2001, "its 4002 bytes of samples would take the sounds held past the 4000 bytes allowed"},
        {1 << 20, (1 << 19) + 500,
         "its 1049576 bytes of samples would take the sounds held past the 1048576 bytes allowed"},
    };
    for (const auto& [total, samples, said] : cases) {
        ClipStore store(scratch.path(), total);
        std::string refusal;
        EXPECT_EQ(store.put(Samples(samples), &refusal), std::nullopt);
        EXPECT_EQ(refusal, said);
    }
}

// A put writes outside the store's lock: while one is held up in its write, here by samples whose memory the kernel
// must wait for, a get of another clip is not.
TEST_F(ClipStoreTest, AGetDoesNotWaitForAPutThatIsWriting) {
    const int faults = static_cast<int>(syscall(SYS_userfaultfd, O_CLOEXEC));
    if (faults < 0)
        GTEST_SKIP() << "the system gives this user no userfaultfd (" << std::strerror(errno) << ")";
    uffdio_api api{.api = UFFD_API, .features = 0, .ioctls = 0};
    ASSERT_EQ(ioctl(faults, UFFDIO_API, &api), 0);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    const uffdio_range range{.start = reinterpret_cast<std::uintptr_t>(memory), .len = page};
    uffdio_register waited{.range = range, .mode = UFFDIO_REGISTER_MODE_MISSING, .ioctls = 0};
    ASSERT_EQ(ioctl(faults, UFFDIO_REGISTER, &waited), 0);

    ClipStore store(scratch.path());
    const Samples first{1, 2, 3};
    const std::optional<ClipStore::Place> place = store.put(first);
    ASSERT_TRUE(place);
    std::future<std::optional<ClipStore::Place>> held = std::async(std::launch::async, [&] {
        return store.put(std::span(static_cast<const std::int16_t*>(memory), page / sizeof(std::int16_t)));
    });
    pollfd fault{faults, POLLIN, 0};
    ASSERT_EQ(poll(&fault, 1, 10000), 1) << "the put is held up in its write";
    std::future<std::optional<Samples>> got = std::async(std::launch::async, [&] {
        std::string failure;
        return store.get(*place, &failure);
    });
    const bool gotWhileHeld = got.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    uffdio_zeropage zeros{.range = range, .mode = 0, .zeropage = 0};
    ioctl(faults, UFFDIO_ZEROPAGE, &zeros);
    EXPECT_TRUE(gotWhileHeld);
    EXPECT_EQ(got.get(), first);
    EXPECT_TRUE(held.get());
    munmap(memory, page);
    close(faults);
}

} // namespace
