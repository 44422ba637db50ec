#include "engine/audio/ConfinedProgram.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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

// What the keeper tells the game: first the error that kept the program from starting, or none; once the program has
// ended, how, as waitid says.
struct Ending {
    int code;
    int status;
};

std::string causeOf(Ending ended) {
    if (ended.code == CLD_EXITED)
        return "it ended with status " + std::to_string(ended.status);
    const char* name = sigdescr_np(ended.status); // none for some
    return "it was killed by signal " + std::to_string(ended.status) + (name ? " (" + std::string(name) + ")" : "");
}

// Reaps the child; false if it was not there to reap.
bool reap(int pidfd) {
    siginfo_t ended{};
    int reaped = 0;
    do
        reaped = waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd), &ended, WEXITED);
    while (reaped < 0 && errno == EINTR);
    return reaped == 0;
}

bool readWhole(int descriptor, void* bytes, std::size_t size) {
    ssize_t got = 0;
    do
        got = read(descriptor, bytes, size);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(size);
}

// Like fork, with the child's pidfd if asked: 0 in the child, its id in the parent, or -1 with errno.
pid_t forkWithPidfd(unsigned long flags, int* pidfd) {
    return static_cast<pid_t>(
        syscall(SYS_clone, flags | (pidfd ? CLONE_PIDFD : 0) | SIGCHLD, nullptr, pidfd, nullptr, nullptr));
}

// Whether the system refuses the program a user and PID namespace of its own, as it may where namespaces are limited,
// disabled, or allowed only to the privileged.
bool refusesNamespaces(int error) {
    return error == EPERM || error == EINVAL || error == ENOSPC || error == EUSERS || error == EACCES;
}

// Where the keeper and the program keep what they tell: the keeper to the game, the program to the keeper if it can't
// be run. Each is closed on exec.
constexpr int reportDescriptor = 3;

// The keeper: a process of the game's own, and the program's only parent. It starts the program, tells the game how it
// ended, and, where the program has no PID namespace of its own, ends what it left. It runs only system calls, as a
// copy of the game that may hold locks of threads that are not copied. It has the program's socket and /dev/null as its
// standard descriptors, for the program, and the report, and nothing more of the game's.
class Keeper {
public:
    Keeper(int socket, int null, int report, int game, char** arguments, char** environment)
        : socket_(socket), null_(null), report_(report), game_(game), arguments_(arguments), environment_(environment) {
    }

    // Its id and pidfd; or -1 and the error. Every signal is blocked in the keeper, which takes those that it waits
    // for in turn.
    pid_t start(int* pidfd, int* error) const {
        sigset_t all{};
        sigset_t before{};
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        static std::atomic<bool> refused{false};
        static std::once_flag said;
        pid_t pid = -1;
        if (!refused) {
            pid = forkWithPidfd(CLONE_NEWUSER | CLONE_NEWPID, pidfd);
            if (pid == 0)
                keep(true);
            *error = errno;
            if (pid < 0 && refusesNamespaces(*error)) {
                std::call_once(said, [error = *error] {
                    logDebug("The sound decoder runs without namespaces of its own, as the system refuses them "
                             "(%s), so a keeper of the game's ends whatever a decoding leaves running",
                             std::strerror(error));
                });
                refused = true;
            }
        }
        if (refused && pid < 0) {
            pid = forkWithPidfd(0, pidfd);
            if (pid == 0)
                keep(false);
            *error = errno;
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return pid;
    }

private:
    [[noreturn]] void keep(bool confined) const {
        setsid(); // out of reach of the terminal's signals to the game's group
        // The thread that started it waits for its first word, and so can't have ended; the game may have.
        pollfd gameEnded{game_, POLLIN, 0};
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || poll(&gameEnded, 1, 0) != 0)
            _exit(tell({ESRCH, 0}, report_));
        // Without a PID namespace of its own, what the program leaves comes to the keeper, which ends it.
        if (!confined && prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
            _exit(tell({errno, 0}, report_));
        const int socket = fcntl(socket_, F_DUPFD_CLOEXEC, 10);
        const int null = fcntl(null_, F_DUPFD_CLOEXEC, 10);
        const int report = fcntl(report_, F_DUPFD_CLOEXEC, 10);
        const bool ready = socket >= 0 && null >= 0 && report >= 0 && dup2(socket, STDIN_FILENO) == STDIN_FILENO &&
                           dup2(null, STDOUT_FILENO) == STDOUT_FILENO && dup2(null, STDERR_FILENO) == STDERR_FILENO &&
                           dup3(report, reportDescriptor, O_CLOEXEC) == reportDescriptor &&
                           close_range(reportDescriptor + 1, ~0U, 0) == 0;
        if (!ready)
            _exit(tell({errno, 0}, report >= 0 ? report : report_));
        std::array<int, 2> started{};
        if (pipe2(started.data(), O_CLOEXEC) != 0)
            _exit(tell({errno, 0}));
        const pid_t self = getpid();
        const pid_t program = forkWithPidfd(0, nullptr);
        if (program == 0)
            becomeProgram(started[1], self);
        close(started[1]);
        close(STDIN_FILENO); // so that the game's end of the socket ends with the program
        int error = program < 0 ? errno : 0;
        if (program > 0 && !readWhole(started[0], &error, sizeof error))
            error = 0; // the descriptor closed as the program began
        close(started[0]);
        if (tell({error, 0}) != 0 || error != 0) {
            if (program > 0)
                kill(program, SIGKILL);
            endWhatIsLeft(confined);
            _exit(1);
        }
        const Ending ended = waitForEnd(program, confined);
        tell(ended);
        endWhatIsLeft(confined);
        _exit(0);
    }

    // In the program, between its start and exec.
    [[noreturn]] void becomeProgram(int started, pid_t keeper) const {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &byDefault, nullptr);
        setsid();                  // so that its group holds what it starts, where it has no PID namespace of its own
        const rlimit noCore{0, 0}; // a crash leaves no file in the game's folder
        const bool ready = prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == keeper &&
                           setrlimit(RLIMIT_CORE, &noCore) == 0 &&
                           dup3(started, reportDescriptor, O_CLOEXEC) == reportDescriptor &&
                           close_range(reportDescriptor + 1, ~0U, 0) == 0;
        if (ready) {
            sigset_t none{};
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            execve(arguments_[0], arguments_, environment_);
        }
        const int error = errno;
        [[maybe_unused]] const ssize_t written = write(ready ? reportDescriptor : started, &error, sizeof error);
        _exit(127);
    }

    // How the program ended, which it does by itself, or when the game asks, or when the thread that started it ends.
    // Whatever else ends meanwhile, as what the program left, is reaped.
    static Ending waitForEnd(pid_t program, bool confined) {
        sigset_t waited{};
        sigemptyset(&waited);
        sigaddset(&waited, SIGCHLD);
        sigaddset(&waited, SIGTERM);
        for (;;) {
            siginfo_t signal{};
            if (sigwaitinfo(&waited, &signal) == SIGTERM)
                kill(program, SIGKILL);
            // Each end is looked at before it is reaped, so that the program's group still has its number while what
            // is left in it is killed.
            for (siginfo_t ended{}; waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0;
                 ended = {}) {
                const pid_t pid = ended.si_pid;
                if (pid == program && !confined)
                    kill(-program, SIGKILL);
                waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED);
                if (pid == program)
                    return {ended.si_code, ended.si_status};
            }
        }
    }

    // Kills and reaps each of its children until none is left, as each that ends leaves its own to the keeper. Where
    // the program has a PID namespace of its own, the kernel does so once the keeper, its first process, ends.
    static void endWhatIsLeft(bool confined) {
        while (!confined) {
            const bool killed = killChildren();
            siginfo_t ended{};
            if (waitid(P_ALL, 0, &ended, WEXITED | (killed ? 0 : WNOHANG)) != 0 || ended.si_pid == 0)
                return; // none is left, or none that can be found
        }
    }

    // Whether it found a child to kill.
    static bool killChildren() {
        const int list = open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
        std::array<char, 4096> text{}; // numbers, each followed by a space; the rest are found on the next pass
        const ssize_t got = list >= 0 ? read(list, text.data(), text.size() - 1) : -1;
        if (list >= 0)
            close(list);
        // A number cut off at the end of a full read is not whole.
        const auto end = static_cast<std::size_t>(std::max<ssize_t>(got, 0));
        const bool whole = end < text.size() - 1;
        bool killed = false;
        pid_t child = 0;
        for (std::size_t at = 0; at <= end; ++at) {
            if (text[at] >= '0' && text[at] <= '9') {
                child = child * 10 + (text[at] - '0');
                continue;
            }
            killed = (child > 0 && (at < end || whole) && kill(child, SIGKILL) == 0) || killed;
            child = 0;
        }
        return killed;
    }

    // The status for the keeper's end: 1 if the game could not be told.
    static int tell(Ending ending, int report = reportDescriptor) {
        return write(report, &ending, sizeof ending) == sizeof ending ? 0 : 1;
    }

    int socket_, null_, report_, game_;
    char** arguments_;
    char** environment_;
};

} // namespace

std::unique_ptr<ConfinedProgram> ConfinedProgram::start(const Path& program, int* error) {
    std::array<int, 2> ends{-1, -1};
    std::array<int, 2> report{-1, -1};
    int null = -1;
    int game = -1; // readable once the game has ended
    const auto fail = [&](int why) {
        for (const int descriptor : {ends[0], ends[1], report[0], report[1], null, game})
            if (descriptor >= 0)
                close(descriptor);
        *error = why;
        return nullptr;
    };
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0 || pipe2(report.data(), O_CLOEXEC) != 0 ||
        (null = open("/dev/null", O_RDWR | O_CLOEXEC)) < 0 || (game = pidfd_open(getpid(), 0)) < 0)
        return fail(errno);
    std::string name = program;
    std::array<char*, 2> arguments{name.data(), nullptr};
    std::array<char*, 1> environment{nullptr};
    const Keeper keeper{ends[1], null, report[1], game, arguments.data(), environment.data()};
    int pidfd = -1;
    int forkError = 0;
    const pid_t pid = keeper.start(&pidfd, &forkError);
    close(std::exchange(ends[1], -1));
    close(std::exchange(report[1], -1));
    Ending started{pid < 0 ? forkError : ESRCH, 0};
    if (pid > 0 && !readWhole(report[0], &started, sizeof started))
        started.code = ESRCH; // the keeper ended without a word
    std::unique_ptr<ConfinedProgram> process;
    if (pid > 0)
        process.reset(new ConfinedProgram(pid, pidfd, std::exchange(ends[0], -1), std::exchange(report[0], -1)));
    if (started.code != 0)
        process = nullptr; // which reaps it
    fail(started.code);
    return process;
}

ConfinedProgram::~ConfinedProgram() {
    if (isRunning())
        end(0);
}

// It has nothing to save, so it is not asked to end first. Every signal goes to the keeper through its pidfd.
std::string ConfinedProgram::end(int grace) {
    if (!isRunning())
        return "it has ended";
    close(socket_);
    pollfd told{report_, POLLIN, 0};
    const bool endedAlready = poll(&told, 1, grace) == 1;
    pidfd_send_signal(pidfd_, SIGTERM, nullptr, 0);
    Ending ended{};
    const bool known = readWhole(report_, &ended, sizeof ended);
    const bool reaped = reap(pidfd_);
    close(pidfd_);
    close(report_);
    pid_ = 0;
    if (!reaped || !known)
        return "it has ended";
    return endedAlready ? causeOf(ended) : "it was ended";
}

void ConfinedProgram::keepChildrenToReap() {
    struct sigaction current {};
    sigaction(SIGCHLD, nullptr, &current);
    if (current.sa_handler == SIG_IGN || (current.sa_flags & SA_NOCLDWAIT) != 0) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigaction(SIGCHLD, &byDefault, nullptr);
    }
}

} // namespace engine
