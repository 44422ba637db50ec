#include "engine/audio/SoundDecoder.h"

#include "engine/audio/decoder/Protocol.h"
#include "engine/core/Log.h"
#include "engine/host/Desktop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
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

// How long the game looks for what a program without namespaces of its own left, before it gives up on it.
constexpr int sweepMilliseconds = 1000;

std::string causeOf(const siginfo_t& ended) {
    if (ended.si_code == CLD_EXITED)
        return "it ended with status " + std::to_string(ended.si_status);
    const char* name = sigdescr_np(ended.si_status); // none for some
    return "it was killed by signal " + std::to_string(ended.si_status) + (name ? " (" + std::string(name) + ")" : "");
}

std::string secondsText(Clock::duration duration) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f s", std::chrono::duration<double>(duration).count());
    return text.data();
}

// Two sizes, in bytes where they would read alike.
std::pair<std::string, std::string> sizesText(std::uintmax_t one, std::uintmax_t other) {
    std::pair texts{sizeText(one), sizeText(other)};
    if (texts.first == texts.second)
        texts = {std::to_string(one) + " bytes", std::to_string(other) + " bytes"};
    return texts;
}

// The most bytes of samples that a read may bring, and why no more.
struct Bound {
    std::uintmax_t bytes;
    const char* why;
};

Bound boundOf(std::uintmax_t fileSize, std::uintmax_t room) {
    const std::uintmax_t held = protocol::mostBytesFor(fileSize);
    if (room < held)
        return {room, " that the sounds held have room for"};
    return {held, held < protocol::mostBytes ? " that a file of its size can hold" : " allowed"};
}

// Reaps the child, and says how it ended; false if it was not there to reap.
bool reap(int pidfd, siginfo_t* ended) {
    int reaped = 0;
    do
        reaped = waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd), ended, WEXITED);
    while (reaped < 0 && errno == EINTR);
    return reaped == 0;
}

void endAndReap(int pidfd) {
    siginfo_t ended{};
    pidfd_send_signal(pidfd, SIGKILL, nullptr, 0);
    reap(pidfd, &ended);
}

// A child that the game has ignored ends as a zombie, to be reaped: only so is its number kept until it is reaped, and
// every signal to it is sure to reach it.
void keepChildrenToReap() {
    struct sigaction current {};
    sigaction(SIGCHLD, nullptr, &current);
    if (current.sa_handler == SIG_IGN || (current.sa_flags & SA_NOCLDWAIT) != 0) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigaction(SIGCHLD, &byDefault, nullptr);
    }
}

// Programs that are missing or may not be run, each said once, for all the decoders.
bool isMissing(const Path& program, bool found) {
    static std::mutex mutex;
    static std::set<Path> missing;
    const std::scoped_lock lock(mutex);
    return found ? !missing.insert(program).second : missing.contains(program);
}

// The programs that run. Where the system refuses them namespaces of their own, the game is the subreaper of what they
// start, and ends what they leave; this lock is held while one is started and while what was left is looked for, so
// that a program that is just starting is not taken for what another left.
struct Unconfined {
    std::mutex mutex;
    std::vector<pid_t> running; // guarded by the mutex
    std::once_flag said;
};

Unconfined& unconfined() {
    static Unconfined instance;
    return instance;
}

// The session of a process; 0 if it has gone.
pid_t sessionOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name = line.rfind(')'); // which may hold anything
    std::istringstream fields(name == std::string::npos ? "" : line.substr(name + 1));
    std::string state;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    fields >> state >> parent >> group >> session;
    return session;
}

std::vector<pid_t> childrenOfGame() {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream list(thread.path() / "children");
        for (pid_t child = 0; list >> child;)
            children.push_back(child);
    }
    return children;
}

// Ends what a program without namespaces of its own left behind, once it is reaped: what is still in the group that it
// led, and each child that has come to the game from outside its session, since a program's processes that leave its
// group start sessions of their own, and so do their children. The game has no child in another session.
void sweep(pid_t group) {
    Unconfined& programs = unconfined();
    const pid_t own = getsid(0);
    for (int pass = 0; pass < sweepMilliseconds; ++pass) {
        bool found = kill(-group, SIGKILL) == 0;
        std::vector<int> left;
        {
            const std::scoped_lock lock(programs.mutex);
            for (const pid_t child : childrenOfGame()) {
                if (std::ranges::find(programs.running, child) != programs.running.end())
                    continue;
                const int pidfd = pidfd_open(child, 0);
                // Its session once it is held, so that it is this process's.
                const pid_t session = pidfd >= 0 ? sessionOf(child) : 0;
                if (session != own && session != 0)
                    left.push_back(pidfd);
                else if (pidfd >= 0)
                    close(pidfd);
            }
        }
        for (const int pidfd : left) {
            endAndReap(pidfd);
            close(pidfd);
        }
        if (!found && left.empty())
            return;
        if (left.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // while the group's last die
    }
}

// Like fork, with the child's pidfd: 0 in the child, its id in the parent, or -1 with errno.
pid_t forkWithPidfd(unsigned long flags, int* pidfd) {
    return static_cast<pid_t>(syscall(SYS_clone, flags | CLONE_PIDFD | SIGCHLD, nullptr, pidfd, nullptr, nullptr));
}

// Whether the system refuses the program a user and PID namespace of its own, as it may where namespaces are limited,
// disabled, or allowed only to the privileged.
bool refusesNamespaces(int error) {
    return error == EPERM || error == EINVAL || error == ENOSPC || error == EUSERS || error == EACCES;
}

} // namespace

// The decoder's program, and a socket to its standard input, until it has ended and is reaped. It runs in a PID
// namespace of its own, made through a user namespace of its own, so that the kernel ends everything that it starts
// when it ends. Where the system refuses that, it leads a session of its own, and the game ends what it leaves.
class DecoderProcess {
public:
    // Nothing, and the error, if it can't be started. Of the game's descriptors it has only the standard error, and it
    // has none of the game's signal handling or environment. It is killed when the thread that starts it ends.
    static std::unique_ptr<DecoderProcess> start(const Path& program, int* error) {
        std::array<int, 2> ends{-1, -1};
        std::array<int, 2> report{-1, -1}; // the child's errno, if it can't become the program
        int null = -1;
        int game = -1; // readable once the game has ended
        const auto fail = [&](int why) {
            for (const int descriptor : {ends[0], ends[1], report[0], report[1], null, game})
                if (descriptor >= 0)
                    close(descriptor);
            *error = why;
            return nullptr;
        };
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0 ||
            pipe2(report.data(), O_CLOEXEC) != 0 || (null = open("/dev/null", O_WRONLY | O_CLOEXEC)) < 0 ||
            (game = pidfd_open(getpid(), 0)) < 0)
            return fail(errno);
        std::string name = program;
        std::array<char*, 2> arguments{name.data(), nullptr};
        std::array<char*, 1> environment{nullptr};
        const Child child{ends[1], null, report[1], game, arguments.data(), environment.data()};
        bool confined = false;
        int pidfd = -1;
        int forkError = 0;
        const pid_t pid = child.start(&pidfd, &confined, &forkError);
        close(std::exchange(ends[1], -1));
        close(std::exchange(report[1], -1));
        int childError = pid < 0 ? forkError : 0;
        if (pid > 0) {
            ssize_t got = 0;
            do
                got = read(report[0], &childError, sizeof childError);
            while (got < 0 && errno == EINTR);
            if (got != sizeof childError)
                childError = 0; // the descriptor closed as the program began
        }
        std::unique_ptr<DecoderProcess> process;
        if (pid > 0)
            process.reset(new DecoderProcess(pid, pidfd, std::exchange(ends[0], -1), confined));
        if (childError != 0)
            process = nullptr; // which reaps it
        fail(childError);
        return process;
    }

    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;
    ~DecoderProcess() {
        if (isRunning())
            end(0);
    }

    bool isRunning() const { return pid_ > 0; }

    // Whether it can serve another read: it has not ended since its last answer, nor said anything after it. If not,
    // it is ended and reaped; with a line if it spoke unasked.
    bool canServe() {
        std::array<pollfd, 2> waits{{{socket_, POLLIN, 0}, {pidfd_, POLLIN, 0}}};
        if (isRunning() && poll(waits.data(), waits.size(), 0) == 0)
            return true;
        std::array<char, 1> next{};
        if (isRunning() && recv(socket_, next.data(), next.size(), MSG_DONTWAIT | MSG_PEEK) > 0)
            logError("The sound decoder sent more than it announced for %s, and was ended", lastFile_.c_str());
        end(0);
        return false;
    }

    // The samples, at most `most.bytes` of them, or nothing and why not. A failure other than the file's own ends the
    // process. `stopped` ends the wait at once.
    std::optional<Samples> ask(int file, const Path& name, Bound most, Clock::time_point deadline, int stopped,
                               std::string* failure) {
        lastFile_ = name;
        std::string line;
        Received received = send(file) ? receiveLine(&line, deadline, stopped) : Received::ended;
        if (received == Received::all && line.starts_with(protocol::errorWord)) {
            *failure = line.substr(protocol::errorWord.size());
            if (saidMore())
                *failure += "; the sound decoder sent more after it, and was ended";
            return std::nullopt;
        }
        if (received == Received::all) {
            std::optional<Samples> samples = receiveSamples(line, most, deadline, stopped, failure, &received);
            if (samples || received == Received::all)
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

    // What the child needs to become the program, made before it is started.
    struct Child {
        int socket, null, report, game;
        char** arguments;
        char** environment;

        // Its id and pidfd, and whether it has namespaces of its own; or -1 and the error.
        pid_t start(int* pidfd, bool* confined, int* error) const {
            // No handler of the game's may run in the child before its signals are set back to their defaults.
            sigset_t all{};
            sigset_t before{};
            sigfillset(&all);
            pthread_sigmask(SIG_SETMASK, &all, &before);
            Unconfined& programs = unconfined();
            static std::atomic<bool> refused{false};
            pid_t pid = -1;
            const std::scoped_lock lock(programs.mutex);
            if (!refused) {
                pid = forkWithPidfd(CLONE_NEWUSER | CLONE_NEWPID, pidfd);
                if (pid == 0)
                    becomeProgram();
                *error = errno;
                *confined = pid > 0;
                if (pid < 0 && refusesNamespaces(*error)) {
                    std::call_once(programs.said, [error = *error] {
                        prctl(PR_SET_CHILD_SUBREAPER, 1);
                        logDebug("The sound decoder runs without namespaces of its own, as the system refuses them "
                                 "(%s): the game ends its session, and whatever it leaves",
                                 std::strerror(error));
                    });
                    refused = true;
                }
            }
            if (refused && pid < 0) {
                pid = forkWithPidfd(0, pidfd);
                if (pid == 0)
                    becomeProgram();
                *error = errno;
            }
            if (pid > 0)
                programs.running.push_back(pid);
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
            return pid;
        }

        // In the child, between its start and exec: nothing but system calls.
        [[noreturn]] void becomeProgram() const {
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            for (int signal = 1; signal < NSIG; ++signal)
                sigaction(signal, &byDefault, nullptr);
            setsid(); // so that what it starts ends with it, where it has no PID namespace of its own
            // The thread that started it may have ended already, and then no signal would come; so may the game.
            pollfd gameEnded{game, POLLIN, 0};
            const bool kept = prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && poll(&gameEnded, 1, 0) == 0;
            int reportTo = report;
            bool ready =
                kept && dup2(socket, STDIN_FILENO) == STDIN_FILENO && dup2(null, STDOUT_FILENO) == STDOUT_FILENO;
            if (ready && reportTo != reportDescriptor &&
                dup3(reportTo, reportDescriptor, O_CLOEXEC) == reportDescriptor)
                reportTo = reportDescriptor;
            ready = ready && reportTo == reportDescriptor && close_range(reportDescriptor + 1, ~0U, 0) == 0;
            if (ready) {
                sigset_t none{};
                sigemptyset(&none);
                sigprocmask(SIG_SETMASK, &none, nullptr);
                execve(arguments[0], arguments, environment);
            }
            const int error = kept ? errno : ESRCH;
            [[maybe_unused]] const ssize_t written = write(reportTo, &error, sizeof error);
            _exit(127);
        }
    };

    DecoderProcess(pid_t pid, int pidfd, int socket, bool confined)
        : pid_(pid), pidfd_(pidfd), socket_(socket), confined_(confined) {}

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

    // After an answer that announces samples: them, or nothing, with why if that is all.
    std::optional<Samples> receiveSamples(const std::string& line, Bound most, Clock::time_point deadline, int stopped,
                                          std::string* failure, Received* received) {
        std::uintmax_t size = 0;
        const char* first = line.data() + protocol::okWord.size();
        const char* last = line.data() + line.size();
        const bool isSize = line.starts_with(protocol::okWord) && std::from_chars(first, last, size).ptr == last;
        if (!isSize || size % protocol::bytesPerFrame != 0) {
            end(0);
            *failure = "the sound decoder answered with nonsense";
            return std::nullopt;
        }
        if (size > most.bytes) {
            end(0);
            const auto [offered, allowed] = sizesText(size, most.bytes);
            *failure = "the sound decoder offered " + offered + ", more than the " + allowed + most.why;
            return std::nullopt;
        }
        if (size == 0) {
            *failure = "the sound decoder found no sound in it";
            return std::nullopt;
        }
        Samples samples;
        for (std::size_t done = 0; *received == Received::all && done < size;) {
            const std::size_t step = std::min<std::size_t>(receiveStep, size - done);
            samples.resize((done + step) / sizeof(Samples::value_type));
            *received = receive(reinterpret_cast<char*>(samples.data()) + done, step, deadline, stopped);
            done += step;
        }
        if (*received != Received::all)
            return std::nullopt;
        if (saidMore()) {
            *failure = "the sound decoder sent more than the " + std::to_string(size) +
                       " bytes that it announced, and was ended";
            return std::nullopt;
        }
        return samples;
    }

    // Whether it has sent more than its answer; if so, it is ended.
    bool saidMore() {
        std::array<char, 1> next{};
        if (recv(socket_, next.data(), next.size(), MSG_DONTWAIT | MSG_PEEK) <= 0)
            return false;
        end(0);
        return true;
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
            std::array<pollfd, 3> waits{{{socket_, POLLIN, 0}, {pidfd_, POLLIN, 0}, {stopped, POLLIN, 0}}};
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
    // ended. It has nothing to save, so it is not asked to end first. Every signal goes through its pidfd, or, to what
    // is left in its group, while it is not yet reaped and so still holds the group's number.
    std::string end(int grace) {
        if (!isRunning())
            return "it has ended";
        close(socket_);
        pollfd ended{pidfd_, POLLIN, 0};
        const bool endedAlready = poll(&ended, 1, grace) == 1;
        pidfd_send_signal(pidfd_, SIGKILL, nullptr, 0);
        if (!confined_)
            kill(-pid_, SIGKILL);
        siginfo_t how{};
        const bool reaped = reap(pidfd_, &how);
        close(pidfd_);
        Unconfined& programs = unconfined();
        {
            const std::scoped_lock lock(programs.mutex);
            std::erase(programs.running, pid_);
        }
        if (!confined_)
            sweep(pid_);
        pid_ = 0;
        if (!reaped)
            return "it has ended";
        return endedAlready ? causeOf(how) : "it was ended";
    }

    pid_t pid_;
    int pidfd_; // readable once the process has ended
    int socket_;
    bool confined_; // to namespaces of its own
    Clock::time_point asked_;
    Path lastFile_;
};

SoundDecoder::SoundDecoder(DecoderDeadline deadline)
    : lookedFor_(false), deadline_(deadline), stopped_(eventfd(0, EFD_CLOEXEC)) {
    keepChildrenToReap();
}

SoundDecoder::SoundDecoder(Path program, DecoderDeadline deadline)
    : program_(std::move(program)), lookedFor_(true), deadline_(deadline), stopped_(eventfd(0, EFD_CLOEXEC)) {
    keepChildrenToReap();
}

SoundDecoder::~SoundDecoder() {
    idle_.clear();
    close(stopped_);
}

void SoundDecoder::stop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopped_, &one, sizeof one);
}

bool SoundDecoder::stopped() const {
    pollfd stopping{stopped_, POLLIN, 0};
    return poll(&stopping, 1, 0) != 0;
}

Samples SoundDecoder::decode(const Path& file, std::uintmax_t room) {
    // The program reads what the descriptor is open on, whatever becomes of the name.
    const InputFile input(file, sizeLimit::sound);
    std::string failure = input.refusal();
    std::unique_ptr<DecoderProcess> process = input.isOpen() ? take(&failure) : nullptr;
    const auto deadline = Clock::now() + deadline_.base +
                          deadline_.perMebibyte * static_cast<double>(input.size()) / double(std::uintmax_t{1} << 20);
    std::optional<Samples> samples =
        process ? process->ask(input.descriptor(), file, boundOf(input.size(), room),
                               std::chrono::time_point_cast<Clock::duration>(deadline), stopped_, &failure)
                : std::nullopt;
    if (!samples && !failure.empty() && !stopped())
        logUnreadable(file, failure.c_str());
    if (process && process->isRunning()) {
        const std::scoped_lock lock(mutex_);
        idle_.push_back(std::move(process));
    }
    return samples.value_or(Samples());
}

// Nothing is started, waited for or reaped under the lock.
std::unique_ptr<DecoderProcess> SoundDecoder::take(std::string* failure) {
    Path program;
    for (;;) {
        std::unique_ptr<DecoderProcess> process;
        {
            const std::scoped_lock lock(mutex_);
            if (stopped())
                return nullptr;
            if (!std::exchange(lookedFor_, true))
                program_ = desktop::findOwn(DECODER_PROGRAM, DECODER_INSTALL_FOLDER);
            if (idle_.empty()) {
                program = program_.value_or(DECODER_PROGRAM);
                if (!program_) {
                    if (!isMissing(program, true))
                        logUnreadable(program, "there is no such file");
                    return nullptr;
                }
                break;
            }
            process = std::move(idle_.back());
            idle_.pop_back();
        }
        if (process->canServe())
            return process;
    }
    if (isMissing(program, false))
        return nullptr;
    int error = 0;
    std::unique_ptr<DecoderProcess> process = DecoderProcess::start(program, &error);
    // Not once for each sound, nor for each decoder: they all go without it. Any other failure may pass.
    if (!process && (error == ENOENT || error == EACCES)) {
        if (!isMissing(program, true))
            logUnreadable(program, std::strerror(error));
    } else if (!process) {
        *failure = std::string("the sound decoder can't be started: ") + std::strerror(error);
    }
    return process;
}

} // namespace engine
