#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

using Path = std::filesystem::path;

// The most bytes that a file of each kind may hold. Each is far above what a real one needs; a larger file counts as
// damaged, rather than fill the memory or keep a decoder busy for minutes.
namespace sizeLimit {
inline constexpr std::uintmax_t settings = std::uintmax_t{1} << 20;
inline constexpr std::uintmax_t propertyList = std::uintmax_t{1} << 20;
inline constexpr std::uintmax_t picture = std::uintmax_t{64} << 20;
inline constexpr std::uintmax_t sound = std::uintmax_t{64} << 20;
// Samples, as a sound's file decodes to them: some six minutes.
inline constexpr std::uintmax_t decodedSound = std::uintmax_t{64} << 20;
} // namespace sizeLimit

// As "1.5 MiB".
std::string sizeText(std::uintmax_t bytes);
// A size that passes a limit, and the limit, as sizeText() gives them; both in bytes where they would read as the same
// figure, as "1.0 MiB" and "1 MiB" do.
std::pair<std::string, std::string> sizesText(std::uintmax_t size, std::uintmax_t limit);

// A file open for reading, if it is a regular one of at most `limit` bytes; else why not. A pipe or a device in its
// place is refused at once, without being waited for.
class InputFile {
public:
    InputFile(const Path& file, std::uintmax_t limit);
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool isOpen() const { return descriptor_ >= 0; }
    bool isMissing() const { return missing_; } // or its folder
    const char* refusal() const { return refusal_.c_str(); }

    // A name by which a library can open this very file, whatever becomes of the name it was opened by.
    std::string name() const { return "/proc/self/fd/" + std::to_string(descriptor_); }
    // To hand on to another process; -1 if it is not open.
    int descriptor() const { return descriptor_; }
    std::uintmax_t size() const { return size_; }

    // All of it; nothing if it is not open, or can't be read.
    std::optional<std::string> read();

private:
    void open(const Path& file, std::uintmax_t limit);
    void refuse(int error);
    void refuse(std::string reason);

    int descriptor_ = -1;
    std::uintmax_t size_ = 0;
    bool missing_ = false;
    std::string refusal_;
};

// As InputFile reads it. A failure other than a missing file logs one line.
std::optional<std::string> readFile(const Path& file, std::uintmax_t limit);

// Replaces the file whole or not at all, making its folder if need be. Nothing, or the line that says why it failed.
std::optional<std::string> replaceFileQuietly(const Path& file, std::string_view bytes);

// The same, and a failure logs its line.
bool replaceFile(const Path& file, std::string_view bytes);

// Replaces one file, on a thread of its own, so that the thread that hands it the contents never waits for a disk; or,
// where the system has no thread to give, on the thread that hands them over. Contents that come while a write is
// under way wait for it, and only the latest of them do. A failure gives its line, but only once until it fails
// otherwise or a write has succeeded. Its end waits for the last write as finish() does, and no longer: a write that a
// disk holds up goes on without it.
class FileReplacer {
public:
    using Write = std::function<std::optional<std::string>(const Path& file, std::string_view bytes)>;

    // What the end waits for a write: far more than a file so small takes, even on a busy disk.
    static constexpr std::chrono::milliseconds longestFinish{5000};

    explicit FileReplacer(Path file, Write write = replaceFileQuietly);
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;
    ~FileReplacer();

    void replace(std::string bytes);

    // Waits until the latest contents are written, or have failed to be, for `longest` at most: after that it says so
    // in one line, and gives false. Once it has given up, it waits no more until new contents come.
    bool finish(std::chrono::milliseconds longest = longestFinish);

    // Whether the write that ended last failed, so that its contents are to be handed over again.
    bool failed();

private:
    // Shared with the writer, which a write held up may leave behind.
    struct State {
        State(Path file, Write write) : file(std::move(file)), write(std::move(write)) {}

        const Path file;
        const Write write;
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<std::string> waiting;
        bool writing = false, ending = false, failed = false, givenUp = false;
        std::optional<std::string> lastFailure; // of the thread that writes
    };

    static void writeWhatWaits(State& state);
    static void writeOne(State& state, std::unique_lock<std::mutex>& lock); // of what waits

    const std::shared_ptr<State> state_;
    std::thread writer_; // from the first contents on
};

// The names of a folder's files that end in `extension`, sorted.
std::vector<std::string> fileNames(const Path& folder, std::string_view extension);

// The one line that an asset gets which is missing or can't be decoded.
void logUnreadable(const Path& file, const char* reason);

} // namespace engine
