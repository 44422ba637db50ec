// Plays the real game in its real window, and measures it.
// Usage: game start|play|all LAUNCHED. "start" reports the time until the first picture is on screen, and ends; "play"
// plays the title and level 1; "all" plays all twenty levels, and then shares the title's picture.

#include "Allocations.h"
#include "Classes/AppDelegate.h"
#include "Classes/shell/LevelNumbers.h"
#include "Measure.h"
#include "WindowManager.h"
#include "desktop/DesktopHost.h"
#include "engine/host/Desktop.h"
#include "engine/host/Device.h"
#include "tests/support/Puzzle.h"

#include <atomic>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double frameTime = 1.0 / 60;

// The sound decoder's process while it runs, and the most memory that it has held, in KiB.
std::atomic<pid_t> decoder = 0;
std::atomic<long> decoderPeak = 0;

// From its status, which allocates nothing. What getrusage says of a child won't do: it counts the game's memory,
// which the child shared until it started its program.
void watchDecoder() {
    pid_t pid = decoder;
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "/proc/%d/status", pid);
    std::array<char, 4096> status{};
    if (const int file = pid == 0 ? -1 : open(name.data(), O_RDONLY | O_CLOEXEC); file >= 0) {
        static_cast<void>(read(file, status.data(), status.size() - 1));
        close(file);
    }
    const std::string_view field = "VmHWM:";
    const char* line = std::strstr(status.data(), field.data());
    if (!line) {
        decoder.compare_exchange_strong(pid, 0);
        return;
    }
    const long seen = std::strtol(line + field.size(), nullptr, 10);
    for (long peak = decoderPeak; seen > peak && !decoderPeak.compare_exchange_weak(peak, seen);) {
    }
}

class Player {
public:
    Player(engine::Device& device, Instant launched) : device_(device), launched_(launched) {}

    void playTitleAndLevel1() {
        // The splash, for as long as a quick player leaves it. The assets arrive meanwhile, and that does allocate.
        for (int frame = 0; frame < 90; ++frame)
            timedFrame(device_.awaitFrame());
        tap({398, 236});
        phase_ = "title";
        report("title", paced(measuredFrames));
        reportMinimised();
        tap({520, 150});
        phase_ = "help";
        hurry(1);
        tap({650, 900});
        hurry(1.5);
        tap({384, 350});
        playLevel(1);
    }

    void playAll() {
        playTitleAndLevel1();
        for (int number = 2; number <= lastLevel; ++number)
            playLevel(number);
        report("levels", checkscreen - 1);
        report("longest", longestFrame_);

        tap({384, 412});
        phase_ = "title";
        hurry(1.5);
        longestFrame_ = 0;
        tap({100, 300});
        report("share", longestFrame_);
    }

    void reportTotals() const {
        report("memory", peakMebibytes());
        report("decoder-memory", static_cast<double>(decoderPeak) / 1024);
        report("memory-at", peakAt_);
        std::printf("memory-on %s\n", peakPhase_.c_str());
        reportAllocations(quietAllocations_, quietFrames_);
    }

private:
    // Level 1 is the board that every player sees.
    void playLevel(int number) {
        phase_ = "level-" + std::to_string(number);
        hurry(0.6);
        const auto& level = dynamic_cast<const LevelScene&>(*engine::director().runningScene()->children().front());
        const LevelData& data = level.levelData();
        const bool measured = data.levelNumber == 1;
        if (measured)
            report("still", paced(measuredFrames));
        const Puzzle puzzle(data);
        Puzzle::Placement placement = Puzzle::placementOf(data.startNode);
        double driving = 0;
        int drivingFrames = 0;
        const std::vector<board::Car> taps = puzzle.solution(placement);
        for (std::size_t done = 0; done < taps.size(); ++done) {
            const board::Car car = taps[done];
            const engine::Point end = board::carSpot(puzzle.wayOut(placement, car)->to);
            placement = *puzzle.after(placement, car);
            tap(level.picture(car).position());
            // Until the car arrives, and before the cars turn to the empty place. The last drive wins, and that is no
            // longer a quiet frame.
            for (; measured && done + 1 < taps.size() && level.picture(car).position() != end; ++drivingFrames)
                driving += paced(1);
            hurry(board::tapLockTime);
        }
        if (measured)
            report("driving", driving / drivingFrames);
        hurry(2);
        tap({480, 412});
    }

    // Through the window manager, as a player would.
    void reportMinimised() {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (!askWindowManager(window, "windowminimize") || !await(window, true)) {
            std::printf("minimised-failed 1\n");
            return;
        }
        int drawn = 0;
        for (int frame = 0; frame < measuredFrames; ++frame)
            drawn += device_.runFrame(frameTime);
        report("minimised", drawn);
        if (!askWindowManager(window, "windowactivate") || !await(window, false))
            std::printf("minimised-failed 1\n");
    }

    // Until the window is minimised or not, as asked, for a few seconds at most.
    bool await(SDL_Window* window, bool minimised) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        for (;;) {
            const bool now = (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
            if (now == minimised)
                return true;
            if (Clock::now() > deadline)
                return false;
            device_.runFrame(device_.awaitFrame());
        }
    }

    void tap(engine::Point point) {
        for (const Uint8 state : std::array<Uint8, 2>{SDL_PRESSED, SDL_RELEASED}) {
            SDL_Event event{};
            event.button.type = state == SDL_PRESSED ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = state;
            event.button.x = static_cast<int>(point.x);
            event.button.y = static_cast<int>(1024 - point.y);
            SDL_PushEvent(&event);
        }
        timedFrame(frameTime);
    }

    // Frames in which nothing happens but animation, at the game's own pace. Gives the CPU time of one.
    double paced(int frames) {
        const double cpuBefore = cpuMilliseconds();
        const Allocations before = Allocations::sinceStart();
        for (int frame = 0; frame < frames; ++frame) {
            device_.runFrame();
            watchMemory();
        }
        const Allocations made = Allocations::sinceStart() - before;
        quietAllocations_ = quietAllocations_ + made;
        quietFrames_ += frames;
        return (cpuMilliseconds() - cpuBefore) / frames;
    }

    // Lets the game's time pass faster than the player's.
    void hurry(double seconds) {
        for (long frames = std::lround(seconds / engine::Engine::longestStep); frames > 0; --frames)
            timedFrame(engine::Engine::longestStep);
    }

    void timedFrame(double elapsed) {
        const auto start = Clock::now();
        device_.runFrame(elapsed);
        const std::chrono::duration<double, std::milli> taken = Clock::now() - start;
        longestFrame_ = std::max(longestFrame_, taken.count());
        watchMemory();
    }

    void watchMemory() {
        if (const double now = peakMebibytes(); now > peak_) {
            peak_ = now;
            peakAt_ = millisecondsSince(launched_) / 1000;
            peakPhase_ = phase_;
        }
    }

    engine::Device& device_;
    Instant launched_;
    std::string phase_ = "splash", peakPhase_ = phase_;
    double peak_ = 0, peakAt_ = 0;
    double longestFrame_ = 0;
    Allocations quietAllocations_;
    int quietFrames_ = 0;
};

// When the first picture was on screen.
std::optional<Instant> firstPicture;

} // namespace

// The game starts the sound decoder through here. In place of the C library's, so with its names.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                           const posix_spawnattr_t* attributes, char* const* arguments, char* const* environment) {
    static const auto spawn = reinterpret_cast<decltype(&posix_spawn)>(dlsym(RTLD_NEXT, "posix_spawn"));
    const int error = spawn(pid, path, actions, attributes, arguments, environment);
    if (error == 0)
        decoder = *pid;
    return error;
}

// And reads its answers through here. Once it has sent a sound's samples, it has held them.
extern "C" ssize_t recv(int socket, void* bytes, std::size_t size, int flags) {
    static const auto receive = reinterpret_cast<decltype(&recv)>(dlsym(RTLD_NEXT, "recv"));
    const ssize_t received = receive(socket, bytes, size, flags);
    watchDecoder();
    return received;
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)

// Each picture goes to the screen through here.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto swap = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    swap(window);
    if (!firstPicture)
        firstPicture = std::chrono::system_clock::now();
}

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string_view mode = argv[1];
    const Instant launched = launchTime(argv[2]);
    DesktopHost host(engine::desktop::dataDirectory(velmoraProduct.name));
    const auto opened = engine::Device::open(velmoraProduct, std::vector<std::string>{"--size", "768x1024"}, host);
    if (const auto* exit = std::get_if<engine::Exit>(&opened))
        return exit->report();

    engine::Device& device = **std::get_if<std::unique_ptr<engine::Device>>(&opened);
    surfaceCreated(device.window().pixelSize());
    device.runFrame();
    if (mode == "start") {
        if (firstPicture)
            report("start", std::chrono::duration<double, std::milli>(*firstPicture - launched).count());
        return 0;
    }
    Player player(device, launched);
    mode == "all" ? player.playAll() : player.playTitleAndLevel1();
    player.reportTotals();
    return 0;
}
