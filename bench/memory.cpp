// Runs a program and measures the memory of all of it: the program and every process that it starts, together.
// Usage: memory PROGRAM ARGUMENTS... Passes on what the program prints, and then "memory" and the most that they held
// at once, in MiB; "memory-at" and when that was, in seconds from the start; and "memory-on" and the name that the
// program had given its main thread by then.
//
// Each is sampled every millisecond, which is more often than a short-lived helper process can start its own program
// and end. A child that still runs its parent's program shares its parent's pages, as it has been forked and not yet
// started its own, so it is not counted again.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ; // NOLINT(readability-redundant-declaration): unistd.h declares it only for _GNU_SOURCE

namespace {

// What a small file under /proc says, or nothing if the process is gone.
std::string readProc(int pid, const char* file) {
    std::array<char, 64> path{};
    std::snprintf(path.data(), path.size(), "/proc/%d/%s", pid, file);
    std::array<char, 512> text{};
    const int descriptor = open(path.data(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    const ssize_t length = read(descriptor, text.data(), text.size() - 1);
    close(descriptor);
    return length > 0 ? std::string(text.data(), static_cast<std::size_t>(length)) : std::string();
}

std::string programOf(int pid) {
    std::array<char, 64> path{};
    std::snprintf(path.data(), path.size(), "/proc/%d/exe", pid);
    std::array<char, 4096> target{};
    const ssize_t length = readlink(path.data(), target.data(), target.size());
    return length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : std::string();
}

// Its parent, from the fourth field of its stat, after the name in brackets; 0 if it is gone.
int parentOf(int pid) {
    const std::string stat = readProc(pid, "stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    int parent = 0;
    return std::sscanf(stat.c_str() + nameEnd + 1, " %*c %d", &parent) == 1 ? parent : 0;
}

// In bytes: the second field of its statm.
long residentOf(int pid) {
    long pages = 0;
    static const long pageSize = sysconf(_SC_PAGESIZE);
    return std::sscanf(readProc(pid, "statm").c_str(), "%*d %ld", &pages) == 1 ? pages * pageSize : 0;
}

// The processes that descend from one, as they come and go.
class Family {
public:
    explicit Family(int root) : root_(root) {}

    // All that they hold at the moment, in bytes.
    long resident() {
        refresh();
        long sum = residentOf(root_);
        for (const auto& [pid, parent] : parents_)
            if (programOf(pid) != programOf(parent))
                sum += residentOf(pid);
        return sum;
    }

private:
    // Learns of the processes that have come since the last look, and forgets those that have gone. One that came
    // before the root can't descend from it, as process numbers grow.
    void refresh() {
        DIR* proc = opendir("/proc");
        if (!proc)
            return;
        for (auto& [pid, seen] : seen_)
            seen = false;
        while (const dirent* entry = readdir(proc)) {
            const int pid = std::atoi(entry->d_name);
            if (pid <= root_)
                continue;
            if (const auto known = seen_.find(pid); known != seen_.end()) {
                known->second = true;
                continue;
            }
            seen_[pid] = true;
            // In the order of their numbers a parent comes before its child, so its own parent is known by then.
            if (const int parent = parentOf(pid); parent == root_ || parents_.contains(parent))
                parents_[pid] = parent;
        }
        closedir(proc);
        std::erase_if(seen_, [](const auto& entry) { return !entry.second; });
        std::erase_if(parents_, [this](const auto& entry) { return !seen_.contains(entry.first); });
    }

    int root_;
    std::map<int, bool> seen_;   // every process after the root, and whether the last look saw it
    std::map<int, int> parents_; // of those that descend from the root
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const auto start = std::chrono::steady_clock::now();
    pid_t root = 0;
    if (posix_spawnp(&root, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    Family family(root);
    long peak = 0;
    double peakAt = 0;
    std::string peakOn;
    int status = 0;
    for (auto due = start; waitpid(root, &status, WNOHANG) == 0;) {
        if (const long now = family.resident(); now > peak) {
            peak = now;
            peakAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            peakOn = readProc(root, "comm");
        }
        std::this_thread::sleep_until(
            due = std::max(due + std::chrono::milliseconds(1), std::chrono::steady_clock::now()));
    }
    peakOn.erase(std::find(peakOn.begin(), peakOn.end(), '\n'), peakOn.end());
    std::fflush(stdout);
    std::printf("memory %f\nmemory-at %f\nmemory-on %s\n", static_cast<double>(peak) / (1 << 20), peakAt,
                peakOn.empty() ? "-" : peakOn.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
