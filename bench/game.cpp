// Plays the real game in its real window, and measures it.
// Usage: game [START]. Given a start time, it reports the time to its first picture and ends.

#include "Classes/AppDelegate.h"
#include "Classes/shell/LevelNumbers.h"
#include "Measure.h"
#include "desktop/DesktopHost.h"
#include "engine/host/Desktop.h"
#include "engine/host/Device.h"
#include "tests/support/Puzzle.h"

namespace {

thread_local std::size_t allocations = 0;

constexpr double frameTime = 1.0 / 60;

class Player {
public:
    explicit Player(engine::Device& device) : device_(device) {}

    void playThrough() {
        // The splash, for as long as a quick player leaves it. The assets arrive meanwhile, and that does allocate.
        for (int frame = 0; frame < 90; ++frame)
            timedFrame(device_.awaitFrame());
        tap({398, 236});
        report("title", paced(measuredFrames));
        reportMinimised();
        tap({520, 150}); // help
        hurry(1);
        tap({650, 900});
        hurry(1.5);
        tap({384, 350});
        for (int number = 1; number <= lastLevel; ++number) {
            hurry(0.6);
            playLevel();
            hurry(2);
            tap({480, 412});
        }
        report("levels", checkscreen - 1);
        report("memory", peakMebibytes());
        report("longest", longestFrame_);
        report("allocations", static_cast<double>(quietAllocations_));

        tap({384, 412});
        hurry(1.5);
        longestFrame_ = 0;
        tap({100, 300});
        report("share", longestFrame_);
    }

private:
    void playLevel() {
        const auto& level = dynamic_cast<const LevelScene&>(*engine::director().runningScene()->children().front());
        const LevelData& data = level.levelData();
        const bool measured = data.levelNumber == 18;
        if (measured)
            report("still", paced(measuredFrames));
        const std::vector<board::Car> taps = Puzzle(data).solution(Puzzle::placementOf(data.startNode));
        double driving = 0;
        for (const board::Car car : taps) {
            tap(level.picture(car).position());
            if (measured)
                driving += paced(50);
            hurry(board::tapLockTime);
        }
        if (measured)
            report("driving", driving / static_cast<double>(taps.size()));
    }

    void reportMinimised() {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_MINIMIZED;
        SDL_PushEvent(&event);
        int drawn = 0;
        for (int frame = 0; frame < measuredFrames; ++frame)
            drawn += device_.runFrame(frameTime);
        report("minimised", drawn);
        event.window.event = SDL_WINDOWEVENT_RESTORED;
        SDL_PushEvent(&event);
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
        const std::size_t allocationsBefore = allocations;
        for (int frame = 0; frame < frames; ++frame)
            device_.runFrame();
        quietAllocations_ += allocations - allocationsBefore;
        return (cpuMilliseconds() - cpuBefore) / frames;
    }

    // Lets the game's time pass faster than the player's.
    void hurry(double seconds) {
        for (long frames = std::lround(seconds / engine::Engine::longestStep); frames > 0; --frames)
            timedFrame(engine::Engine::longestStep);
    }

    void timedFrame(double elapsed) {
        const auto start = std::chrono::steady_clock::now();
        device_.runFrame(elapsed);
        const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
        longestFrame_ = std::max(longestFrame_, taken.count());
    }

    engine::Device& device_;
    double longestFrame_ = 0;
    std::size_t quietAllocations_ = 0;
};

} // namespace

void* operator new(std::size_t size) {
    ++allocations;
    return std::malloc(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept {
    std::free(memory);
}

int main(int argc, char** argv) {
    DesktopHost host(engine::desktop::dataDirectory(velmoraProduct.name));
    const auto opened = engine::Device::open(velmoraProduct, std::vector<std::string>{"--size", "768x1024"}, host);
    if (const auto* exit = std::get_if<engine::Exit>(&opened))
        return exit->report();

    engine::Device& device = **std::get_if<std::unique_ptr<engine::Device>>(&opened);
    surfaceCreated(device.window().pixelSize());
    device.runFrame();
    if (argc > 1)
        report("start", millisecondsSince(argv[1]));
    else
        Player(device).playThrough();
    return 0;
}
