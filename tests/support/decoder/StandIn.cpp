// A stand-in for the sound decoder's program, which fails as a test asks. The file that comes with a request says how
// to answer: its first line is what to do, and what follows is sent first.
//   serve      send it, and serve the next request
//   die        send it, and be killed
//   exit       send it, and end
//   hang PIPE  open the named pipe, which tells its reader that the request is here, and never answer
//   stop       send it, and stop as SIGSTOP stops it
//   hand FILE  send it, start a child that keeps the socket and never answers, write its id to the file, and end
//   pid        answer with the process's id as the samples
//   inherited  answer with a failure that lists what it has of the game's: descriptors, environment and SIGPIPE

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
            entry->d_name[0] != '.' && number != file && number != dirfd(folder))
            answer += " " + std::to_string(number);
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
        } else if (action == "pid") {
            const pid_t pid = getpid();
            answer = "ok 4\n" + std::string(reinterpret_cast<const char*>(&pid), sizeof pid);
        } else if (action == "inherited") {
            answer = inherited(file);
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
            kill(getpid(), SIGKILL);
        if (action == "stop")
            kill(getpid(), SIGSTOP);
        if (action.starts_with("hand ")) {
            const pid_t child = fork();
            if (child == 0) {
                pause();
                return 0;
            }
            std::ofstream(action.substr(5)) << child;
            return 0;
        }
        if (action == "exit")
            return 0;
    }
    return 0;
}
