// A stand-in for the sound decoder's program, which fails as a test asks. The file that comes with a request says how
// to answer: its first line is what to do, and what follows is sent first.
//   serve      send it, and serve the next request
//   die        send it, and crash, as on an illegal instruction
//   abort      send it, and abort
//   exit       send it, and end
//   hang PIPE  open the named pipe, which tells its reader that the request is here, and never answer
//   hand FILE  send it, start a child that keeps the socket and never answers, write its id to the file, and end
//   daemon TAG start a process that leaves its session and lives on, with TAG, a number of seconds, among its
//              arguments; then send it, and serve the next request
//   late MS    wait MS milliseconds, send it, and serve the next request
//   pid        answer with the process's id, as the game sees it, as the samples
//   inherited  answer with a failure that lists what it has of the game's: descriptors and what each is open on,
//              environment and SIGPIPE

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The process's id as the game sees it, which is not its own in a PID namespace of its own.
pid_t outerPid() {
    std::array<char, 32> name{};
    const ssize_t length = readlink("/proc/self", name.data(), name.size() - 1);
    return length > 0 ? std::atoi(name.data()) : getpid();
}

// The file of the next request; -1 once the game has closed its end.
int receive() {
    std::array<char, 64> line{};
    std::array<char, CMSG_SPACE(sizeof(int))> control{};
    iovec part{line.data(), line.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    int file = -1;
    if (recvmsg(STDIN_FILENO, &message, MSG_CMSG_CLOEXEC) > 0 && CMSG_FIRSTHDR(&message))
        std::memcpy(&file, CMSG_DATA(CMSG_FIRSTHDR(&message)), sizeof(int));
    return file;
}

std::string contentOf(int file) {
    std::string content;
    std::array<char, 4096> buffer{};
    for (ssize_t got = 0; (got = read(file, buffer.data(), buffer.size())) > 0;)
        content.append(buffer.data(), static_cast<std::size_t>(got));
    return content;
}

std::string inherited(int file) {
    std::string answer = "error descriptors";
    DIR* folder = opendir("/proc/self/fd");
    for (const dirent* entry = nullptr; (entry = readdir(folder));)
        if (const int number = std::atoi(entry->d_name);
            entry->d_name[0] != '.' && number != file && number != dirfd(folder)) {
            std::array<char, 256> target{};
            const std::string link = "/proc/self/fd/" + std::string(entry->d_name);
            const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
            const std::string on = length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : "?";
            answer += " " + std::to_string(number) + " " + (on.starts_with("socket:") ? "socket" : on);
        }
    closedir(folder);
    int variables = 0;
    for (char** variable = environ; *variable; ++variable)
        ++variables;
    struct sigaction pipe {};
    sigaction(SIGPIPE, nullptr, &pipe);
    return answer + "; variables " + std::to_string(variables) + "; SIGPIPE " +
           (pipe.sa_handler == SIG_IGN ? "ignored" : "default") + "\n";
}

} // namespace

int main() {
    for (int file = receive(); file >= 0; file = receive()) {
        const std::string content = contentOf(file);
        const std::string action = content.substr(0, content.find('\n'));
        std::string answer = content.substr(action.size() + 1);
        if (action.starts_with("hang ")) {
            open(action.substr(5).c_str(), O_WRONLY | O_CLOEXEC);
            pause();
        } else if (action.starts_with("late ")) {
            usleep(static_cast<useconds_t>(std::atoi(action.c_str() + 5)) * 1000);
        } else if (action == "pid") {
            const pid_t pid = outerPid();
            answer = "ok 4\n" + std::string(reinterpret_cast<const char*>(&pid), sizeof pid);
        } else if (action == "inherited") {
            answer = inherited(file);
        } else if (action.starts_with("daemon ")) {
            // As a daemon starts: a child that leaves the session, and whose own child lives on once it has ended.
            if (fork() == 0) {
                setsid();
                const int null = open("/dev/null", O_RDWR);
                for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
                    dup2(null, standard);
                if (fork() == 0)
                    execl("/bin/sleep", "sleep", "3600", action.substr(7).c_str(), nullptr);
                _exit(0);
            }
        }
        close(file);
        // The socket is its standard input.
        for (std::size_t sent = 0; sent < answer.size();) {
            const ssize_t now = write(STDIN_FILENO, answer.data() + sent, answer.size() - sent);
            if (now <= 0)
                return 1;
            sent += static_cast<std::size_t>(now);
        }
        if (action == "die")
            __builtin_trap();
        if (action == "abort")
            std::abort();
        if (action.starts_with("hand ")) {
            std::array<int, 2> told{};
            if (pipe(told.data()) != 0)
                return 1;
            if (fork() == 0) {
                const pid_t child = outerPid();
                [[maybe_unused]] const ssize_t written = write(told[1], &child, sizeof child);
                pause();
                return 0;
            }
            pid_t child = 0;
            if (read(told[0], &child, sizeof child) != sizeof child)
                return 1;
            std::ofstream(action.substr(5)) << child;
            return 0;
        }
        if (action == "exit")
            return 0;
    }
    return 0;
}
