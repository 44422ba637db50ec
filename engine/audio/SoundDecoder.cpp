#include "engine/audio/SoundDecoder.h"

#include "engine/audio/decoder/Protocol.h"
#include "engine/core/Log.h"
#include "engine/host/Desktop.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// This header of the C library lacks the C++ linkage of the others.
extern "C" {
#include <sys/pidfd.h>
}

namespace engine {
namespace {

namespace protocol = decoderProtocol;
using Clock = std::chrono::steady_clock;

// The most that is read into memory at a time of what the program says it sends, so that a program that offers much
// and sends little costs little.
constexpr std::size_t receiveStep = std::size_t{1} << 20;

// What a program whose socket has ended gets to end by itself, before it is killed: so that the line can say how.
constexpr int graceMilliseconds = 100;

std::string causeOf(int status) {
    if (!WIFSIGNALED(status))
        return "it ended with status " + std::to_string(WEXITSTATUS(status));
    const char* name = sigdescr_np(WTERMSIG(status)); // none for some
    return "it was killed by signal " + std::to_string(WTERMSIG(status)) + (name ? " (" + std::string(name) + ")" : "");
}

std::string secondsText(Clock::duration duration) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f s", std::chrono::duration<double>(duration).count());
    return text.data();
}

} // namespace

// The decoder's program, in a process group of its own, and a socket to its standard input, until it has ended and
// is reaped.
class DecoderProcess {
public:
    // Nothing, and why, if it can't be started. Of the game's descriptors it has only the standard error, and it has
    // none of the game's signal handling or environment. It is killed when the thread that starts it ends.
    static std::unique_ptr<DecoderProcess> start(const Path& program, std::string* failure) {
        std::array<int, 2> ends{};
        std::array<int, 2> report{}; // the child's errno, if it can't become the program
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
            *failure = std::strerror(errno);
            return nullptr;
        }
        if (pipe2(report.data(), O_CLOEXEC) != 0) {
            *failure = std::strerror(errno);
            close(ends[0]);
            close(ends[1]);
            return nullptr;
        }
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::string name = program;
        std::array<char*, 2> arguments{name.data(), nullptr};
        std::array<char*, 1> environment{nullptr};
        const pid_t parent = getpid();
        // No handler of the game's may run in the child before its signals are set back to their defaults.
        sigset_t all{};
        sigset_t before{};
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        const pid_t pid = fork();
        if (pid == 0)
            becomeProgram(parent, ends[1], null, report[1], arguments.data(), environment.data());
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        const int forkError = errno;
        close(ends[1]);
        close(report[1]);
        if (null >= 0)
            close(null);
        int error = pid < 0 ? forkError : 0;
        if (pid > 0) {
            ssize_t got = 0;
            do
                got = read(report[0], &error, sizeof error);
            while (got < 0 && errno == EINTR);
            if (got != sizeof error)
                error = 0; // the descriptor closed as the program began
        }
        close(report[0]);
        if (error == 0)
            return std::unique_ptr<DecoderProcess>(new DecoderProcess(pid, ends[0]));
        close(ends[0]);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        *failure = std::strerror(error);
        return nullptr;
    }

    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;
    ~DecoderProcess() {
        if (isRunning())
            end(0);
    }

    bool isRunning() const { return pid_ > 0; }

    // Whether it can serve another read: it has not ended since its last answer, nor said anything after it. If not,
    // it is ended and reaped.
    bool canServe() {
        std::array<pollfd, 2> waits{{{socket_, POLLIN, 0}, {ended_, POLLIN, 0}}};
        if (isRunning() && poll(waits.data(), waits.size(), 0) == 0)
            return true;
        end(0);
        return false;
    }

    // The samples, or nothing and why not. A failure other than the file's own ends the process. `stopped` ends the
    // wait at once.
    std::optional<Samples> ask(int file, Clock::time_point deadline, int stopped, std::string* failure) {
        std::string line;
        Received received = send(file) ? receiveLine(&line, deadline, stopped) : Received::ended;
        if (received == Received::all && line.starts_with(protocol::errorWord)) {
            *failure = line.substr(protocol::errorWord.size());
            return std::nullopt;
        }
        if (received == Received::all) {
            std::uintmax_t size = 0;
            const char* first = line.data() + protocol::okWord.size();
            const char* last = line.data() + line.size();
            const bool isSize = line.starts_with(protocol::okWord) && std::from_chars(first, last, size).ptr == last;
            if (!isSize || size % protocol::bytesPerFrame != 0) {
                end(0);
                *failure = "the sound decoder answered with nonsense";
                return std::nullopt;
            }
            if (size > protocol::mostBytes) {
                end(0);
                *failure = "the sound decoder offered " + sizeText(size) + ", more than the " +
                           sizeText(protocol::mostBytes) + " allowed";
                return std::nullopt;
            }
            Samples samples;
            for (std::size_t done = 0; received == Received::all && done < size;) {
                const std::size_t step = std::min<std::size_t>(receiveStep, size - done);
                samples.resize((done + step) / sizeof(Samples::value_type));
                received = receive(reinterpret_cast<char*>(samples.data()) + done, step, deadline, stopped);
                done += step;
            }
            if (received == Received::all)
                return samples;
        }
        switch (received) {
        case Received::late:
            *failure = "the sound decoder took more than " + secondsText(deadline - asked_) + ", and was ended";
            break;
        case Received::broken:
            *failure = "the sound decoder broke off";
            break;
        default:
            break;
        }
        const std::string cause = end(received == Received::ended ? graceMilliseconds : 0);
        if (received == Received::ended)
            *failure = "the sound decoder stopped short: " + cause;
        return std::nullopt;
    }

private:
    enum class Received { all, ended, broken, late, stopped };

    DecoderProcess(pid_t pid, int socket) : pid_(pid), socket_(socket), ended_(pidfd_open(pid, 0)) {}

    // In the child, between fork and exec: nothing but system calls.
    [[noreturn]] static void becomeProgram(pid_t parent, int socket, int null, int report, char** arguments,
                                           char** environment) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &byDefault, nullptr);
        setpgid(0, 0); // so that what it starts ends with it
        // The parent's thread may have ended already, and then no signal would come.
        const bool kept = prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent;
        bool ready = kept && dup2(socket, STDIN_FILENO) == STDIN_FILENO && dup2(null, STDOUT_FILENO) == STDOUT_FILENO;
        if (ready && report != reportDescriptor && dup3(report, reportDescriptor, O_CLOEXEC) == reportDescriptor)
            report = reportDescriptor;
        if (ready && report == reportDescriptor && close_range(reportDescriptor + 1, ~0U, 0) == 0) {
            sigset_t none{};
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            execve(arguments[0], arguments, environment);
        }
        const int error = kept ? errno : ESRCH;
        [[maybe_unused]] const ssize_t written = write(report, &error, sizeof error);
        _exit(127);
    }

    // Where the child keeps the pipe that tells why it failed, once it has closed all but the standard three.
    static constexpr int reportDescriptor = 3;

    bool send(int file) {
        asked_ = Clock::now();
        const std::string request = std::string(protocol::decodeRequest) + "\n";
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
            sent = sendmsg(socket_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        while (sent < 0 && errno == EINTR);
        return sent == static_cast<ssize_t>(request.size());
    }

    // Up to its end, which is dropped; an overlong one is no line at all.
    Received receiveLine(std::string* line, Clock::time_point deadline, int stopped) {
        for (char byte = 0; line->size() < protocol::longestAnswer; *line += byte)
            if (const Received received = receive(&byte, 1, deadline, stopped);
                received != Received::all || byte == '\n')
                return received;
        line->clear();
        return Received::all;
    }

    Received receive(char* next, std::size_t size, Clock::time_point deadline, int stopped) {
        while (size > 0) {
            std::array<pollfd, 3> waits{{{socket_, POLLIN, 0}, {ended_, POLLIN, 0}, {stopped, POLLIN, 0}}};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return Received::late;
            if (poll(waits.data(), waits.size(), static_cast<int>(left)) < 0 && errno != EINTR)
                return Received::broken;
            if (waits[2].revents != 0)
                return Received::stopped;
            if (waits[0].revents == 0) {
                // What it sent before it ended is read first.
                if (waits[1].revents != 0)
                    return Received::ended;
                continue;
            }
            const ssize_t got = recv(socket_, next, size, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                return Received::ended;
            next += std::max<ssize_t>(got, 0);
            size -= static_cast<std::size_t>(std::max<ssize_t>(got, 0));
        }
        return Received::all;
    }

    // Closes the socket, gives the program `grace` to end by itself, kills it and what it started, and reaps it; how it
    // ended. It has nothing to save, so it is not asked to end first.
    std::string end(int grace) {
        if (!isRunning())
            return "it has ended";
        close(socket_);
        pollfd ended{ended_, POLLIN, 0};
        const bool endedAlready = poll(&ended, 1, grace) == 1;
        kill(-pid_, SIGKILL); // what it started, too, if it is still in its group
        kill(pid_, SIGKILL);
        int status = 0;
        pid_t reaped = 0;
        do
            reaped = waitpid(pid_, &status, 0);
        while (reaped < 0 && errno == EINTR);
        close(ended_);
        if (std::exchange(pid_, 0) != reaped)
            return "it has ended";
        return endedAlready ? causeOf(status) : "it was ended";
    }

    pid_t pid_;
    int socket_;
    int ended_; // readable once the process has ended
    Clock::time_point asked_;
};

SoundDecoder::SoundDecoder(DecoderDeadline deadline)
    : lookedFor_(false), deadline_(deadline), stopped_(eventfd(0, EFD_CLOEXEC)) {}

SoundDecoder::SoundDecoder(Path program, DecoderDeadline deadline)
    : program_(std::move(program)), lookedFor_(true), deadline_(deadline), stopped_(eventfd(0, EFD_CLOEXEC)) {}

SoundDecoder::~SoundDecoder() {
    idle_.clear();
    close(stopped_);
}

void SoundDecoder::stop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopped_, &one, sizeof one);
}

Samples SoundDecoder::decode(const Path& file) {
    // The program reads what the descriptor is open on, whatever becomes of the name.
    const InputFile input(file, sizeLimit::sound);
    std::string failure = input.refusal();
    std::unique_ptr<DecoderProcess> process = input.isOpen() ? take() : nullptr;
    if (input.isOpen() && !process)
        return {};
    const auto deadline = Clock::now() + deadline_.base +
                          deadline_.perMebibyte * static_cast<double>(input.size()) / double(std::uintmax_t{1} << 20);
    std::optional<Samples> samples =
        process ? process->ask(input.descriptor(), std::chrono::time_point_cast<Clock::duration>(deadline), stopped_,
                               &failure)
                : std::nullopt;
    pollfd stopping{stopped_, POLLIN, 0};
    if (!samples && poll(&stopping, 1, 0) == 0)
        logUnreadable(file, failure.c_str());
    if (process && process->isRunning()) {
        const std::scoped_lock lock(mutex_);
        idle_.push_back(std::move(process));
    }
    return samples.value_or(Samples());
}

std::unique_ptr<DecoderProcess> SoundDecoder::take() {
    const std::scoped_lock lock(mutex_);
    pollfd stopping{stopped_, POLLIN, 0};
    if (poll(&stopping, 1, 0) != 0)
        return nullptr;
    while (!idle_.empty()) {
        std::unique_ptr<DecoderProcess> process = std::move(idle_.back());
        idle_.pop_back();
        if (process->canServe())
            return process;
    }
    if (!std::exchange(lookedFor_, true))
        program_ = desktop::findOwn(DECODER_PROGRAM, DECODER_INSTALL_FOLDER);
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
