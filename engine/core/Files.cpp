/*
 * Reads size-limited regular files, replaces files by way of a synced draft and a rename, and
 * hands such replacements to a background writer. A reader checks the file both by name and by
 * descriptor, and a refusal leaves it closed with a reason in words. FileReplacer shares one slot
 * of waiting contents with its writer: replace() fills it, the writer empties it, and one
 * condition variable signals new work, finished work and the end. The mutex guards the slot and
 * the flags, but is not held during a write.
 */
#include "engine/core/Files.h"

#include "engine/core/Log.h"
#include "engine/core/Threads.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Empty if a file with this status may be read.
std::string refusalOf(const struct stat& status, std::uintmax_t limit) {
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (S_ISREG(status.st_mode) && size <= limit)
        return "";
    if (S_ISREG(status.st_mode)) {
        const auto [sizeIs, limitIs] = sizesText(size, limit);
        return "it is " + sizeIs + ", more than the " + limitIs + " allowed";
    }
    if (S_ISDIR(status.st_mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        return "it is a pipe, not a file";
    return "it is a device, not a file";
}

// What a short write leaves over goes round again, and an interrupted write counts as nothing
// written. On false, errno is still that of the failed write.
bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(written, 0)));
    }
    return true;
}

// 0, or the error of the step that failed. Whatever has the draft's name is a draft that a crash left, or was planted
// there: it goes, and the draft is made anew, so that a link there is not written through.
int writeDraft(const Path& draft, std::string_view bytes) {
    unlink(draft.c_str());
    const int descriptor = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno;
    // Synced before the caller renames it, as otherwise a crash could leave the real name on
    // contents that never reached the disk. The first error is the one kept: that of close()
    // counts only if nothing failed before it.
    int error = writeAll(descriptor, bytes) && fsync(descriptor) == 0 ? 0 : errno;
    if (close(descriptor) != 0 && error == 0)
        error = errno;
    if (error != 0)
        unlink(draft.c_str());
    return error;
}

// So that the rename lasts too.
int syncFolder(const Path& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int error = fsync(descriptor) == 0 ? 0 : errno;
    close(descriptor);
    return error;
}

} // namespace

// Divides by 1024 until the value is below that or the units run out. Only a value under 10 with a
// fraction gets a decimal: 1536 gives "1.5 KiB", while 12700, about 12.4 KiB, gives "12 KiB".
std::string sizeText(std::uintmax_t bytes) {
    constexpr std::array units{"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    auto value = static_cast<double>(bytes);
    std::size_t unit = 0;
    for (; value >= 1024 && unit + 1 < units.size(); ++unit)
        value /= 1024;
    std::array<char, 32> text{};
    const bool tenths = value < 10 && value != std::floor(value);
    std::snprintf(text.data(), text.size(), "%.*f %s", tenths ? 1 : 0, value, units[unit]);
    return text.data();
}

std::pair<std::string, std::string> sizesText(std::uintmax_t size, std::uintmax_t limit) {
    // Rounded to the same figure, as "1.0 MiB" and "1 MiB" are, the two would say nothing.
    const auto figure = [](const std::string& text) {
        return std::pair(std::strtod(text.c_str(), nullptr), text.substr(text.find(' ')));
    };
    std::pair texts{sizeText(size), sizeText(limit)};
    // With a limit of 1048576, a size of 1048577 gives "1.0 MiB" against "1 MiB": both parse to 1
    // with the same unit, so both are spelled out in bytes.
    if (figure(texts.first) == figure(texts.second))
        texts = {std::to_string(size) + " bytes", std::to_string(limit) + " bytes"};
    return texts;
}

InputFile::InputFile(const Path& file, std::uintmax_t limit) {
    open(file, limit);
}

InputFile::~InputFile() {
    if (isOpen())
        close(descriptor_);
}

// Reads no more than the size found at opening, so a file that grows meanwhile can't pass the
// limit, and one that shrinks gives what is left. The explicit offsets leave the descriptor's own
// position alone. An empty file gives an empty string, not nothing; a read error also closes the
// file.
std::optional<std::string> InputFile::read() {
    if (!isOpen())
        return std::nullopt;
    std::string bytes(size_, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(descriptor_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got == 0) // cut short since it was opened
            break;
        if (got < 0 && errno != EINTR) {
            refuse(errno);
            return std::nullopt;
        }
        done += static_cast<std::size_t>(std::max<ssize_t>(got, 0));
    }
    bytes.resize(done);
    return bytes;
}

void InputFile::open(const Path& file, std::uintmax_t limit) {
    // Looked at before it is opened, as opening a device may act on it; and again once it is open, in case the name
    // was given to something else in between.
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        return refuse(errno);
    if (std::string reason = refusalOf(status, limit); !reason.empty())
        return refuse(std::move(reason));
    // Nonblocking, so that a pipe put in the file's place since the first look can't hold up the
    // opening until a writer comes; the second look then refuses it.
    descriptor_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ < 0 || fstat(descriptor_, &status) != 0)
        return refuse(errno);
    if (std::string reason = refusalOf(status, limit); !reason.empty())
        return refuse(std::move(reason));
    size_ = static_cast<std::uintmax_t>(status.st_size);
}

void InputFile::refuse(int error) {
    // A path that runs through something other than a folder counts as missing too, and readFile()
    // logs nothing for it.
    missing_ = error == ENOENT || error == ENOTDIR;
    refuse(missing_ ? "there is no such file" : std::strerror(error));
}

void InputFile::refuse(std::string reason) {
    // Exchanged for -1, so that isOpen() turns false and the destructor doesn't close the same
    // number again, which may belong to another file by then.
    if (isOpen())
        close(std::exchange(descriptor_, -1));
    refusal_ = std::move(reason);
}

std::optional<std::string> readFile(const Path& file, std::uintmax_t limit) {
    InputFile input(file, limit);
    std::optional<std::string> bytes = input.read();
    if (!bytes && !input.isMissing())
        logUnreadable(file, input.refusal());
    return bytes;
}

std::optional<std::string> replaceFileQuietly(const Path& file, std::string_view bytes) {
    const Path folder = file.has_parent_path() ? file.parent_path() : ".";
    // A folder that exists already makes create_directories() return false without an error, so
    // the result alone doesn't tell a failure.
    if (std::error_code error; !std::filesystem::create_directories(folder, error) && error)
        return "Can't make the folder " + folder.string() + " for " + file.filename().string() + ": " + error.message();
    // Beside the file itself, as rename() can't cross file systems. The process id keeps two
    // running processes from sharing a draft.
    const Path draft = file.string() + ".new" + std::to_string(getpid());
    int error = writeDraft(draft, bytes);
    if (error == 0 && std::rename(draft.c_str(), file.c_str()) != 0) {
        error = errno;
        unlink(draft.c_str());
    }
    if (error == 0)
        error = syncFolder(folder);
    if (error == 0)
        return std::nullopt;
    return "Can't write " + file.string() + ": " + std::strerror(error);
}

bool replaceFile(const Path& file, std::string_view bytes) {
    const std::optional<std::string> failure = replaceFileQuietly(file, bytes);
    if (failure)
        logError("%s", failure->c_str());
    return !failure;
}

FileReplacer::FileReplacer(Path file, Write write)
    : state_(std::make_shared<State>(std::move(file), std::move(write))) {}

FileReplacer::~FileReplacer() {
    const bool done = finish();
    {
        // Set under the mutex, as the writer could otherwise check its condition, miss the change
        // and sleep through the notification.
        const std::scoped_lock lock(state_->mutex);
        state_->ending = true;
    }
    state_->changed.notify_all();
    if (!writer_.joinable())
        return;
    // After a finished wait the writer has nothing left to do and returns promptly. After one
    // given up, joining could block for as long as the disk does.
    if (done)
        writer_.join();
    else
        writer_.detach(); // with its share of the state
}

void FileReplacer::replace(std::string bytes) {
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    // Takes the place of contents that no write has picked up yet: if A is being written when B
    // and then C come, B is dropped and C follows A.
    state.waiting = std::move(bytes);
    state.givenUp = false;
    if (!writer_.joinable()) {
        // The thread gets its own share of the state rather than this object, which it may
        // outlive. If there is no thread to be had, this call writes the contents itself, and the
        // next call tries for a thread again.
        if (std::optional<std::thread> writer = newThread([shared = state_] { writeWhatWaits(*shared); }))
            writer_ = std::move(*writer);
        else
            return writeOne(state, lock);
    }
    state.changed.notify_all();
}

// True means that nothing is left to write, not that the write succeeded, which failed() tells.
// Once given up, further calls return false at once, without a second log line.
bool FileReplacer::finish(std::chrono::milliseconds longest) {
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    if (state.givenUp || state.changed.wait_for(lock, longest, [&state] { return !state.waiting && !state.writing; }))
        return !state.givenUp;
    state.givenUp = true;
    logError("%s is still being written after %lld ms; the game ends without waiting for it", state.file.c_str(),
             static_cast<long long>(longest.count()));
    return false;
}

bool FileReplacer::failed() {
    const std::scoped_lock lock(state_->mutex);
    return state_->failed;
}

void FileReplacer::writeWhatWaits(State& state) {
    std::unique_lock lock(state.mutex);
    for (;;) {
        // Contents come before the end: if both are set, the contents are written first and a
        // later round returns. The condition is checked before sleeping, so a notification sent
        // before the thread got here is not lost.
        state.changed.wait(lock, [&state] { return state.waiting || state.ending; });
        if (!state.waiting)
            return;
        writeOne(state, lock);
        state.changed.notify_all();
    }
}

// Needs the lock held and contents waiting, and returns with the lock held again. The writing flag
// goes up before the lock is let go, so that finish() can't take the emptied slot for a finished
// write.
void FileReplacer::writeOne(State& state, std::unique_lock<std::mutex>& lock) {
    const std::string bytes = *std::exchange(state.waiting, std::nullopt);
    state.writing = true;
    lock.unlock();
    std::optional<std::string> failure = state.write(state.file, bytes);
    // Compared and set without the lock, as only the thread that writes uses lastFailure. The same
    // line twice running is logged once; a success clears it, so the line would be logged again
    // after that.
    if (failure && failure != state.lastFailure)
        logError("%s", failure->c_str());
    state.lastFailure = std::move(failure);
    lock.lock();
    state.failed = state.lastFailure.has_value();
    state.writing = false;
}

std::vector<std::string> fileNames(const Path& folder, std::string_view extension) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that can't be opened gives the end at once, and so an empty list; an error on the
    // way ends the walk with the names found so far. The extension is compared with its dot, as in
    // ".png".
    for (std::filesystem::directory_iterator entry(folder, error), end; entry != end; entry.increment(error))
        if (entry->path().extension() == extension)
            names.push_back(entry->path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void logUnreadable(const Path& file, const char* reason) {
    logError("Can't load %s: %s", file.c_str(), reason);
}

} // namespace engine
