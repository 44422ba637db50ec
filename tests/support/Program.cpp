/*
 * Starts programs by fork and exec, and tells a failed exec from a program that started.
 * startProgram() prepares all memory before the fork, then waits on a report pipe that a
 * successful exec closes and a failed one writes to. runProgram() builds on it, reading all output
 * before it collects the exit status.
 */
#include "tests/support/Program.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ; // NOLINT: as POSIX declares it

pid_t startProgram(const Lines& command, const ProgramOptions& options) {
    if (command.empty())
        return 0;
    // Keeps the "=", so "HOME=/a" gives "HOME="; a setting without one gives an empty name.
    const auto nameOf = [](std::string_view setting) { return setting.substr(0, setting.find('=') + 1); };
    Lines environment = options.environment;
    for (char** each = environ; *each; ++each)
        if (std::ranges::none_of(options.environment,
                                 [&](const std::string& setting) { return nameOf(setting) == nameOf(*each); }))
            environment.emplace_back(*each);
    std::vector<char*> argv;
    std::vector<char*> envp;
    // The pointers borrow from `command` and `environment`, which must stay unchanged until the
    // exec.
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    for (const std::string& setting : environment)
        envp.push_back(const_cast<char*>(setting.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    // An exec that fails says so on the second pipe, which one that succeeds closes.
    const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::array<int, 2> report{};
    if (pipe2(report.data(), O_CLOEXEC) != 0)
        return 0;
    std::array<int, 2> kept{options.keep, report[1]};
    // Sorted so that the gaps between can be closed in one pass: with 5 and 7 kept, 3 to 4 go,
    // then 6, then 8 and up. A keep of -1 sorts first and is passed over.
    std::ranges::sort(kept);
    const pid_t process = fork();
    if (process == 0) {
        // Only what is safe between a fork and an exec in a process of many threads.
        if (options.endsWithTest)
            prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(options.output >= 0 ? options.output : nowhere, STDOUT_FILENO);
        dup2(options.errors >= 0 ? options.errors : nowhere, STDERR_FILENO);
        unsigned first = STDERR_FILENO + 1;
        for (const int descriptor : kept)
            if (descriptor >= static_cast<int>(first)) {
                if (descriptor > static_cast<int>(first))
                    close_range(first, static_cast<unsigned>(descriptor) - 1, 0);
                first = static_cast<unsigned>(descriptor) + 1;
            }
        close_range(first, ~0U, 0);
        // Clears close-on-exec, which would otherwise close it at the exec.
        if (options.keep > STDERR_FILENO)
            fcntl(options.keep, F_SETFD, 0);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &byDefault, nullptr);
        sigset_t none{};
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvpe(argv[0], argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t told = write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(nowhere);
    // With this end left open, the read below would never end after a successful exec.
    close(report[1]);
    int error = 0;
    ssize_t told = 0;
    // 0 bytes mean that the exec succeeded, more that it failed; a signal only repeats the read.
    while (process > 0 && (told = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    const bool failed = process < 0 || told > 0;
    close(report[0]);
    // Collects the child that failed, so that it doesn't stay a zombie.
    if (failed && process > 0)
        waitpid(process, nullptr, 0);
    return failed ? 0 : process;
}

std::pair<int, std::string> runProgram(const Lines& command, ProgramOptions options) {
    std::array<int, 2> pipe{};
    if (pipe2(pipe.data(), O_CLOEXEC) != 0)
        return {-1, "no pipe"};
    options.output = options.errors = pipe[1];
    const pid_t process = startProgram(command, options);
    close(pipe[1]);
    std::string said;
    std::array<char, 4096> buffer{};
    // Read to the end before waiting: a program that fills the pipe would block and never exit.
    for (ssize_t got = 0; (got = read(pipe[0], buffer.data(), buffer.size())) > 0;)
        said.append(buffer.data(), static_cast<std::size_t>(got));
    close(pipe[0]);
    int status = 0;
    // The check for 0 comes first, as waitpid(0) would wait for any child in the test's group. A
    // program ended by signal 9 gives 137.
    if (process == 0 || waitpid(process, &status, 0) != process)
        return {-1, said};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), said};
}
