#include "engine/audio/SoundDecoder.h"

#include "engine/core/Log.h"
#include "engine/host/Desktop.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// This header of the C library lacks the C++ linkage of the others.
extern "C" {
#include <sys/pidfd.h>
}

namespace engine {
namespace {

// As often as the loader looks whether the game is ending.
constexpr int stopCheckMilliseconds = 50;

// What a program whose socket has ended gets to end by itself, before it is killed.
constexpr int graceMilliseconds = 100;

// The longest line that the program answers with; its failures are the libraries' short texts.
constexpr std::size_t longestLine = 256;

std::string causeOf(int status) {
    if (!WIFSIGNALED(status))
        return "it ended with status " + std::to_string(WEXITSTATUS(status));
    const char* name = sigdescr_np(WTERMSIG(status)); // none for some
    return "it was killed by signal " + std::to_string(WTERMSIG(status)) + (name ? " (" + std::string(name) + ")" : "");
}

} // namespace

// The decoder's program, and a socket to its standard input, until it has ended and is reaped.
class DecoderProcess {
public:
    // Nothing, and why, if it can't be started. Of the game's descriptors it has only the standard error, and it has
    // none of the game's signal handling or environment.
    static std::unique_ptr<DecoderProcess> start(const Path& program, std::string* failure) {
        std::array<int, 2> ends{};
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
            *failure = std::strerror(errno);
            return nullptr;
        }
        posix_spawn_file_actions_t actions{};
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        posix_spawnattr_t attributes{};
        posix_spawnattr_init(&attributes);
        sigset_t signals{};
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::string name = program;
        std::array<char*, 2> arguments{name.data(), nullptr};
        std::array<char*, 1> environment{nullptr};
        pid_t pid = 0;
        const int error = posix_spawn(&pid, name.c_str(), &actions, &attributes, arguments.data(), environment.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(ends[1]);
        if (error == 0)
            return std::unique_ptr<DecoderProcess>(new DecoderProcess(pid, ends[0]));
        close(ends[0]);
        *failure = std::strerror(error);
        return nullptr;
    }

    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;
    ~DecoderProcess() {
        if (isRunning())
            end(graceMilliseconds);
    }

    bool isRunning() const { return pid_ > 0; }

    // The samples, none for a check, or nothing and why not. A failure other than the file's own ends the process.
    std::optional<Samples> ask(int file, const std::string& request, const std::atomic<bool>& stopped,
                               std::string* failure) {
        std::string line;
        Received received = send(file, request + "\n") ? receiveLine(&line, stopped) : Received::ended;
        if (received == Received::all && line.starts_with("error ")) {
            *failure = line.substr(6);
            return std::nullopt;
        }
        if (received == Received::all) {
            std::uintmax_t size = 0;
            const char* last = line.data() + line.size();
            const bool isSize = line.starts_with("ok ") && std::from_chars(line.data() + 3, last, size).ptr == last;
            if (!isSize || size % (2 * sizeof(Samples::value_type)) != 0) { // whole frames of left and right
                end(0);
                *failure = "the sound decoder answered with nonsense";
                return std::nullopt;
            }
            if (size > sizeLimit::decodedSound) {
                end(0);
                *failure = "the sound decoder offered " + sizeText(size) + ", more than the " +
                           sizeText(sizeLimit::decodedSound) + " allowed";
                return std::nullopt;
            }
            Samples samples(size / sizeof(Samples::value_type));
            if ((received = receive(samples.data(), size, stopped)) == Received::all)
                return samples;
        }
        *failure = "the sound decoder stopped short: " + end(received == Received::stopped ? 0 : graceMilliseconds);
        return std::nullopt;
    }

private:
    enum class Received { all, ended, stopped };

    DecoderProcess(pid_t pid, int socket) : pid_(pid), socket_(socket), ended_(pidfd_open(pid, 0)) {}

    bool send(int file, const std::string& request) {
        std::array<char, CMSG_SPACE(sizeof(int))> control{};
        iovec part{const_cast<char*>(request.data()), request.size()};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &file, sizeof(int));
        ssize_t sent = 0;
        do
            sent = sendmsg(socket_, &message, MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        return sent == static_cast<ssize_t>(request.size());
    }

    // Up to its end, which is dropped; an overlong one is no line at all.
    Received receiveLine(std::string* line, const std::atomic<bool>& stopped) {
        for (char byte = 0; line->size() < longestLine; *line += byte)
            if (const Received received = receive(&byte, 1, stopped); received != Received::all || byte == '\n')
                return received;
        line->clear();
        return Received::all;
    }

    Received receive(void* bytes, std::size_t size, const std::atomic<bool>& stopped) {
        for (auto* next = static_cast<char*>(bytes); size > 0;) {
            if (stopped)
                return Received::stopped;
            pollfd readable{socket_, POLLIN, 0};
            if (poll(&readable, 1, stopCheckMilliseconds) == 0)
                continue;
            const ssize_t got = recv(socket_, next, size, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                return Received::ended;
            next += std::max<ssize_t>(got, 0);
            size -= static_cast<std::size_t>(std::max<ssize_t>(got, 0));
        }
        return Received::all;
    }

    // Closes the socket, waits `grace` for the process to end, kills it if it has not, and reaps it; how it ended.
    std::string end(int grace) {
        close(socket_);
        pollfd ended{ended_, POLLIN, 0};
        if (grace == 0 || poll(&ended, 1, grace) != 1)
            kill(pid_, SIGKILL);
        int status = 0;
        pid_t reaped = 0;
        do
            reaped = waitpid(pid_, &status, 0);
        while (reaped < 0 && errno == EINTR);
        close(ended_);
        return std::exchange(pid_, 0) == reaped ? causeOf(status) : "it has ended";
    }

    pid_t pid_;
    int socket_;
    int ended_; // readable once the process has ended
};

SoundDecoder::SoundDecoder() : program_(desktop::findOwn(DECODER_PROGRAM, DECODER_INSTALL_FOLDER)) {}

SoundDecoder::SoundDecoder(Path program) : program_(std::move(program)) {}

SoundDecoder::~SoundDecoder() = default;

Samples SoundDecoder::decode(const Path& file) {
    return read(file, true).value_or(Samples());
}

std::optional<Samples> SoundDecoder::read(const Path& file, bool decoding) {
    // The program reads what the descriptor is open on, whatever becomes of the name.
    const InputFile input(file, sizeLimit::sound);
    std::string failure = input.refusal();
    std::unique_ptr<DecoderProcess> process = input.isOpen() ? take() : nullptr;
    if (input.isOpen() && !process)
        return std::nullopt;
    const std::string request =
        (decoding ? "decode " : "check ") + std::string(file.extension() == ".mp3" ? "mp3" : "m4a");
    std::optional<Samples> samples =
        process ? process->ask(input.descriptor(), request, stopped_, &failure) : std::nullopt;
    if (!samples && !stopped_)
        logUnreadable(file, failure.c_str());
    if (process && process->isRunning()) {
        const std::scoped_lock lock(mutex_);
        idle_.push_back(std::move(process));
    }
    return samples;
}

std::unique_ptr<DecoderProcess> SoundDecoder::take() {
    const std::scoped_lock lock(mutex_);
    if (stopped_)
        return nullptr;
    if (!idle_.empty()) {
        std::unique_ptr<DecoderProcess> process = std::move(idle_.back());
        idle_.pop_back();
        return process;
    }
    if (missing_)
        return nullptr;
    std::string failure = "there is no such file";
    std::unique_ptr<DecoderProcess> process = program_ ? DecoderProcess::start(*program_, &failure) : nullptr;
    if (!process) {
        missing_ = true;
        // Not once for each sound, nor for each decoder: they all go without it.
        static std::once_flag said;
        std::call_once(said, logUnreadable, program_.value_or(DECODER_PROGRAM), failure.c_str());
    }
    return process;
}

} // namespace engine
