#include "engine/audio/ConfinedProgram.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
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

// How long the game looks for what a program without namespaces of its own left, before it gives up on it.
constexpr int sweepMilliseconds = 1000;

std::string causeOf(const siginfo_t& ended) {
    if (ended.si_code == CLD_EXITED)
        return "it ended with status " + std::to_string(ended.si_status);
    const char* name = sigdescr_np(ended.si_status); // none for some
    return "it was killed by signal " + std::to_string(ended.si_status) + (name ? " (" + std::string(name) + ")" : "");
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

// Where the child keeps the pipe that tells why it failed, once it has closed all but the standard three.
constexpr int reportDescriptor = 3;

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
        bool ready = kept && dup2(socket, STDIN_FILENO) == STDIN_FILENO && dup2(null, STDOUT_FILENO) == STDOUT_FILENO;
        if (ready && reportTo != reportDescriptor && dup3(reportTo, reportDescriptor, O_CLOEXEC) == reportDescriptor)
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

} // namespace

std::unique_ptr<ConfinedProgram> ConfinedProgram::start(const Path& program, int* error) {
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
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0 || pipe2(report.data(), O_CLOEXEC) != 0 ||
        (null = open("/dev/null", O_WRONLY | O_CLOEXEC)) < 0 || (game = pidfd_open(getpid(), 0)) < 0)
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
    std::unique_ptr<ConfinedProgram> process;
    if (pid > 0)
        process.reset(new ConfinedProgram(pid, pidfd, std::exchange(ends[0], -1), confined));
    if (childError != 0)
        process = nullptr; // which reaps it
    fail(childError);
    return process;
}

ConfinedProgram::~ConfinedProgram() {
    if (isRunning())
        end(0);
}

// It has nothing to save, so it is not asked to end first. Every signal goes through its pidfd, or, to what is left in
// its group, while it is not yet reaped and so still holds the group's number.
std::string ConfinedProgram::end(int grace) {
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
