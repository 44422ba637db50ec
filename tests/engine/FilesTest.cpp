/*
 * Checks that files are read and written whole or not at all, and that each failure is told in the
 * log as often as it should be. Settings pass through a flush, the end of the frame and a writer
 * that may have a thread of its own; latches hold that thread at known points, so the order of
 * events does not hang on timing. The tests work in a scratch folder. takeErrors() hands over the
 * lines logged since it was last called, so a check sees only what came after the one before it.
 */
#include "engine/host/FileSettings.h"
#include "engine/render/PngWriter.h"
#include "engine/scene/Emitter.h"
#include "tests/support/Damage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/NoThreads.h"

#include <latch>
#include <mutex>
#include <semaphore>

#include <unistd.h>

namespace {

using namespace engine;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

class FilesTest : public EngineTest {
protected:
    // As the engine does after a frame, and at its end.
    static void flushNow(Settings& settings) {
        // The flush only asks for a write, the second call starts it and the third waits for it.
        // Without the last, a test could read the file before it is there.
        settings.flush();
        settings.carryOutFlush();
        settings.finishWriting();
    }

    // The fixture does not make this folder, so the first write has to.
    Path file = scratch.path() / "new folder" / "settings.xml";
};

TEST_F(FilesTest, SettingsComeBackExactlyOnceFlushed) {
    FileSettings settings(file);
    // 0.92 has no exact binary form, so the text in the file needs enough digits to give the very
    // same float back.
    settings.setFloat("ratio", 0.92f);
    // A key with characters that mean something in XML has to be escaped on the way out and
    // restored on the way in.
    settings.setBool("<odd & \"key\">", true);
    flushNow(settings);
    // The object is still alive when the file is read again, so this value could get there only by
    // a write that nobody asked for.
    settings.setBool("unflushed", true);

    FileSettings again(file);
    EXPECT_EQ(again.getFloat("ratio"), 0.92f);
    EXPECT_TRUE(again.getBool("<odd & \"key\">"));
    EXPECT_FALSE(again.getBool("unflushed"));
}

TEST_F(FilesTest, AFlushIsWrittenOnceAfterItsFrameAndAtTheEngineEnd) {
    Settings& settings = host.store;
    for (const char* key : {"one", "two"}) {
        settings.setBool(key, true);
        settings.flush();
        // A value can be read back at once, long before it is written.
        EXPECT_TRUE(settings.getBool(key));
    }
    EXPECT_EQ(host.store.saves, 0);
    // Two flushes in one frame make one write, and the second pass shows that the request is not
    // carried out again.
    pass(0);
    pass(0);
    EXPECT_EQ(host.store.saves, 1);
    EXPECT_EQ(host.store.flushed, host.store.values);

    settings.setBool("three", true);
    settings.flush();
    // No frame ends between the flush and the restart, so the engine has to write this one as it
    // ends.
    restart();
    EXPECT_EQ(host.store.saves, 2);
    EXPECT_TRUE(host.store.flushed.contains("three"));
}

// Under the thread sanitizer too. The first write is held up as a slow disk would hold it.
TEST_F(FilesTest, AWriteOnItsOwnThreadKeepsNoCallerWaitingAndTakesTheLatestContents) {
    std::latch writing(1);
    std::latch diskReady(1);
    std::mutex mutex;
    Lines written;
    {
        FileReplacer replacer(file, [&](const Path& to, std::string_view bytes) -> std::optional<std::string> {
            // The latch starts at one and must not be counted below zero, so only the first write
            // may count it down.
            if (written.empty())
                writing.count_down();
            diskReady.wait();
            const std::scoped_lock lock(mutex);
            written.emplace_back(bytes);
            // A returned text is the reason for a failure, and nullopt is success.
            return bytes == "full" ? std::optional<std::string>("No room for " + to.filename().string()) : std::nullopt;
        });
        replacer.replace("first");
        // Until the first write has begun, the next contents could take its place, and "first"
        // would never be written.
        writing.wait();
        // The writer is held up, so these three wait in turn for one place: each replaces the one
        // before, and "full" is what remains.
        for (const char* contents : {"second", "third", "full"})
            replacer.replace(contents);
        // Has to come before finish(), which would otherwise wait for a disk that nobody frees.
        diskReady.count_down();
        replacer.finish();
        EXPECT_TRUE(replacer.failed());
        EXPECT_THAT(log.takeErrors(), ElementsAre("No room for settings.xml"));
        // No finish() follows: the end of the block destroys the replacer, which must still write
        // this.
        replacer.replace("last");
    }
    EXPECT_THAT(written, ElementsAre("first", "full", "last")) << "the end waits for the last";
}

// The settings of a game that can have no thread are written as they are flushed.
TEST_F(FilesTest, WithoutAThreadTheCallerWrites) {
    Lines written;
    withoutNewThreads([&] {
        FileReplacer replacer(file, [&](const Path& /*to*/, std::string_view bytes) -> std::optional<std::string> {
            written.emplace_back(bytes);
            return std::nullopt;
        });
        replacer.replace("first");
        // There was no finish() before this check, so replace() itself must have done the writing.
        EXPECT_THAT(written, ElementsAre("first"));
        replacer.replace("second");
        EXPECT_TRUE(replacer.finish());
    });
    EXPECT_THAT(written, ElementsAre("first", "second"));
    // Two writes went without a thread, but that is told once.
    EXPECT_THAT(log.takeErrors(), ElementsAre(testing::StartsWith("No thread can be had (")));
}

// As where a disk holds up its fsync: the end says so once, and goes on without the write, which ends in its time.
TEST_F(FilesTest, AWriteThatHangsHoldsUpTheEndForItsLimitAlone) {
    // The latches, the semaphore and the flag stand outside the block because the write goes on
    // using them after the replacer is gone.
    std::latch writing(1);
    std::latch wrote(1);
    std::binary_semaphore diskReady(0);
    bool releasedByTheTest = false;
    {
        FileReplacer replacer(file, [&](const Path& /*to*/, std::string_view /*bytes*/) -> std::optional<std::string> {
            writing.count_down();
            releasedByTheTest = diskReady.try_acquire_for(std::chrono::seconds(60)); // else the end waited for it
            // Counted down after the flag is set, so that the test, which waits for this latch,
            // reads the flag's final value.
            wrote.count_down();
            return std::nullopt;
        });
        replacer.replace("held");
        writing.wait();
        EXPECT_FALSE(replacer.finish(std::chrono::milliseconds(50)));
        EXPECT_THAT(log.takeErrors(),
                    ElementsAre(file.string() + " is still being written after 50 ms; the game ends without waiting "
                                                "for it"));
        // The first call has given up on this write, so a later one, even with no limit given,
        // does not wait for it again.
        EXPECT_FALSE(replacer.finish()) << "at once, and without a line";
    }
    diskReady.release();
    // The write must be done with the test's variables before they go out of scope.
    wrote.wait();
    EXPECT_TRUE(releasedByTheTest);
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
}

// The last text holds a complete entry before it breaks off, and even that entry must not count: a
// file is taken whole or as empty.
TEST_F(FilesTest, DamagedSettingsReadAsEmpty) {
    for (const char* damaged : {"", "\x89garbage", R"(<settings><entry key="flag" value="true"/><ent)"}) {
        replaceFile(file, damaged);
        EXPECT_FALSE(FileSettings(file).getBool("flag")) << damaged;
    }
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
}

TEST_F(FilesTest, SettingsThatAreNoFileOrTooLargeGetOneLineAndReadAsEmpty) {
    std::filesystem::create_directories(file.parent_path());
    for (const Damage& damage : hostileFiles()) {
        damage.writeTo(file);
        EXPECT_FALSE(FileSettings(file).getBool("flag"));
        // One line for each damage, with the file's name and the cause. A reader that simply
        // opened a pipe nobody writes to would hang here.
        EXPECT_THAT(log.takeErrors(), ElementsAre(AllOf(HasSubstr("settings.xml"),
                                                        HasSubstr(damage.name == "pipe" ? "a pipe" : "it is 64 GiB"))));
    }
}

TEST_F(FilesTest, AFileRefusedBySizeIsToldInExactBytesWhereTheRoundedSizesWouldBeAlike) {
    constexpr std::uintmax_t mebibyte = 1 << 20;
    // Each case is a limit, a size and the words expected. One byte over 1 MiB would read as "1
    // MiB, more than the 1 MiB allowed", so exact bytes are given; 1.5 MiB against 1 MiB can stay
    // rounded.
    const std::vector<std::tuple<std::uintmax_t, std::uintmax_t, std::string>> cases{
        {mebibyte, mebibyte + 1, "it is 1048577 bytes, more than the 1048576 bytes allowed"},
        {64 * mebibyte, 64 * mebibyte + 4096, "it is 67112960 bytes, more than the 67108864 bytes allowed"},
        {mebibyte, 3 * mebibyte / 2, "it is 1.5 MiB, more than the 1 MiB allowed"},
        {mebibyte, 64 * mebibyte, "it is 64 MiB, more than the 1 MiB allowed"},
    };
    const Path large = scratch.path() / "large";
    ASSERT_TRUE(replaceFile(large, ""));
    for (const auto& [limit, size, said] : cases) {
        std::filesystem::resize_file(large, size);
        EXPECT_STREQ(InputFile(large, limit).refusal(), said.c_str());
    }
    // The last case left the file at 64 MiB, and a size that equals the limit is allowed.
    EXPECT_STREQ(InputFile(large, 64 * mebibyte).refusal(), "");
}

TEST_F(FilesTest, AWriteGoesNotThroughALinkPlantedAtItsDraft) {
    const Path target = scratch.path() / "target";
    replaceFile(target, "precious");
    replaceFile(file, "old");
    // The link has to bear the very name that replaceFile gives its draft, which includes the
    // process id; under another name the test would prove nothing.
    std::filesystem::create_symlink(target, file.string() + ".new" + std::to_string(getpid()));
    EXPECT_TRUE(replaceFile(file, "new"));
    EXPECT_EQ(readFile(target, 100), "precious");
    EXPECT_EQ(readFile(file, 100), "new");
}

TEST_F(FilesTest, AFolderThatCantBeMadeIsNamedWithTheCauseOnceUntilAWriteSucceeds) {
    const Path blocker = scratch.path() / "a file";
    replaceFile(blocker, "");
    // A folder can't be made below a plain file, which gives the cause "Not a directory".
    FileSettings settings(blocker / "velmora" / "settings.xml");
    for (const char* key : {"first", "second"}) {
        settings.setBool(key, true);
        flushNow(settings);
    }
    EXPECT_THAT(log.takeErrors(),
                ElementsAre(AllOf(HasSubstr("folder " + (blocker / "velmora").string() + " for settings.xml:"),
                                  HasSubstr("Not a directory"))));
    std::filesystem::remove(blocker);
    // Nothing was set since the failures: the values that could not be written are still held, and
    // this flush writes both.
    flushNow(settings);
    EXPECT_TRUE(FileSettings(blocker / "velmora" / "settings.xml").getBool("second"));
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileAndOneLine) {
    replaceFile(file, "old");
    FileSettings settings(file);
    settings.setBool("flag", true);
    withoutRoom([&] { flushNow(settings); });
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("settings.xml")));
    withoutRoom([&] { EXPECT_FALSE(savePng(Image(8, 8), file)); });
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("settings.xml")));

    EXPECT_EQ(readFile(file, 100), "old");
    // Counts the entries of the folder: the old file should be the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1) << "no draft is left";
    flushNow(settings);
    EXPECT_TRUE(FileSettings(file).getBool("flag"));
}

TEST_F(FilesTest, APictureThatCannotBeReadIsNullEachTimeAndLoggedOnceUntilItIsRemoved) {
    replaceFile(scratch.path() / "damaged.png", "\x89PNG");
    restart(scratch.path());
    // The preload fails too, but its line has to wait until the picture is asked for, or it would
    // turn up among those for absent.png.
    textures().preload("damaged.png");
    for (const char* name : {"absent.png", "damaged.png"}) {
        EXPECT_EQ(textures().get(name), nullptr);
        EXPECT_EQ(textures().get(name), nullptr);
        EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr(name)));
    }
    // Either way of removal forgets the failure, so each name is tried and logged once more, in
    // the order in which they are asked for.
    textures().remove("absent.png");
    textures().removeUnused();
    for (const char* name : {"absent.png", "damaged.png"})
        EXPECT_EQ(textures().get(name), nullptr);
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("absent.png"), HasSubstr("damaged.png")));
}

TEST(EmitterTest, RefusesWhatItCouldNotShow) {
    const auto parses = [](const std::string& entry) {
        // Each entry joins a picture that is fine by itself, so a refusal can be due to the entry
        // alone.
        return parseEmitters("<plist><array><dict><key>picture</key><string>a.png</string>" + entry +
                             "</dict></array></plist>")
            .has_value();
    };
    EXPECT_TRUE(parses("<key>rate</key><real>10</real>"));
    for (const char* entry : {
             "<key>rate</key><real>nan</real>",
             "<key>rate</key><real>99999</real>",
             "<key>rate</key><string>10</string>",
             "<key>rate</key>",
             "<key>rte</key><real>10</real>",
             "<key>life</key><real>0</real>",
             "<key>frames</key><integer>0</integer>",
             "<key>burst</key><integer>-1</integer>",
             "<key>speed</key><array/>",
             "<key>colours</key><array><string>#12</string></array>",
         })
        EXPECT_FALSE(parses(entry)) << entry;

    // The dict is left open, to be closed where it is used. One burst of 3000 is within the bound
    // and two, 6000 together, are beyond it.
    const std::string many = "<dict><key>picture</key><string>a.png</string><key>burst</key><integer>3000</integer>";
    EXPECT_TRUE(parseEmitters("<plist><array>" + many + "</dict></array></plist>"));
    EXPECT_FALSE(parseEmitters("<plist><array>" + many + "</dict>" + many + "</dict></array></plist>"))
        << "the bound is on all the file's emitters together";
}

} // namespace
