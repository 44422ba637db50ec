// Plays the real game in its real window, and measures it.
// Usage: game WIDTHxHEIGHT start|[quick-]play|[quick-]all LAUNCHED. "start" reports the time until the first picture
// is on screen, and ends; "play" plays the title and level 1, from whose win Escape goes back to the title while it is
// celebrated, and measures the CPU of the title, of a driving car and of the still board, each over a steady window
// once the screen has settled; "all" plays as "play", and then all twenty levels, each on from the level-complete
// screen, then goes home from it, and shares the title's picture. "quick-" plays the same as a quick player, who
// waits for no steady window, and measures no CPU. Each phase of the play names the main thread, for bench_memory to
// tell when the memory peaked. At each moment of a play, a tap that changes the screen, a drive or an Escape, it
// reports the longest time between two pictures, from the input on, while the game plays it out in real time at its own
// pace.

#include "Allocations.h"
#include "Classes/AppDelegate.h"
#include "Classes/shell/LevelNumbers.h"
#include "Measure.h"
#include "WindowManager.h"
#include "desktop/DesktopHost.h"
#include "engine/host/Desktop.h"
#include "engine/host/Device.h"
#include "tests/support/Puzzle.h"

#include <algorithm>
#include <cmath>

#include <dlfcn.h>
#include <pthread.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double frameTime = 1.0 / 60;

// Long enough for a screen's slide to end, and for a stall at a drive's start to show.
constexpr double momentSeconds = 0.4;

// Names the phase of the play after the main thread, where another process can read it.
void setPhase(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

// CPU time, and the time that it was spent in.
struct Pace {
    double cpuMilliseconds = 0;
    double seconds = 0;

    // For each sixtieth of a second, whether or not the game woke for it.
    double perFrame() const { return cpuMilliseconds / (seconds * 60); }
    Pace operator+(const Pace& more) const { return {cpuMilliseconds + more.cpuMilliseconds, seconds + more.seconds}; }
};

class Player {
public:
    Player(engine::Device& device, engine::Size window, bool measuring)
        : device_(device), window_(window), measuring_(measuring) {}

    void playTitle() {
        // The splash, for as long as a quick player leaves it. The assets arrive meanwhile, and that does allocate.
        playFor(1.5);
        tap({398, 236}, "the splash's play button", false);
        setPhase("title");
        if (measuring_) {
            playFor(settleSeconds); // the title slides in, and its buttons roll in
            report("title", pacedFor(titleSeconds));
        } else {
            playFor(momentSeconds);
        }
        watchOut();
        reportMinimised();
        tap({520, 150}, "the title's help button");
        setPhase("help");
        hurry(1);
        tap({650, 900}, "help's back button");
        hurry(1.5);
        tap({384, 350}, "the title's play button");
    }

    void playTitleAndLevel1() {
        playTitle();
        playLevel(1, Ending::escape);
    }

    void playAll() {
        playTitle();
        for (int number = 1; number <= lastLevel; ++number)
            playLevel(number, Ending::next);
        report("levels", checkscreen - 1);
        report("longest", longestFrame_);
        std::printf("longest-in %s\n", longestIn_.data());

        tap({384, 412}, "the home button after the last level");
        setPhase("title");
        hurry(1.5);
        longestFrame_ = 0;
        tap({100, 300});
        report("share", longestFrame_);
    }

    void reportTotals() const {
        report("memory-alone", peakMebibytes());
        reportAllocations(quietAllocations_, quietFrames_);
    }

private:
    // How a won level is left: from the level-complete screen on to the next level, or home after the last; or back to
    // the title with Escape while the win is celebrated.
    enum class Ending { next, escape };

    // Level 1 is the board that every player sees.
    void playLevel(int number, Ending ending) {
        setPhase(("level-" + std::to_string(number)).c_str());
        const auto& level = dynamic_cast<const LevelScene&>(*engine::director().runningScene()->children().front());
        const LevelData& data = level.levelData();
        const bool measured = measuring_ && data.levelNumber == 1;
        // As a quick player looks at the board before the first tap; a measured board first settles.
        playFor(measured ? settleSeconds : 0.6);
        if (measured)
            report("still", pacedFor(steadySeconds));
        const Puzzle puzzle(data);
        Puzzle::Placement placement = Puzzle::placementOf(data.startNode);
        Pace driving;
        int drives = 0;
        // Until the car arrives, and before the cars turn to the empty place. The last drive wins, and that is no
        // longer a quiet frame.
        const auto drive = [&](board::Car car, bool wins) {
            const engine::Point end = board::carSpot(puzzle.wayOut(placement, car)->to);
            placement = *puzzle.after(placement, car);
            const std::string moment = "drive " + std::to_string(++drives) + " of level " + std::to_string(number);
            tap(level.picture(car).position(), moment.c_str(), false);
            if (measured && !wins)
                driving = driving + paced([&] { return level.picture(car).position() != end; });
            watchOut();
            hurry(board::tapLockTime);
        };
        // A measured board has a car driven there and back until the drives fill a steady window.
        if (measured) {
            const board::Car car = puzzle.solution(placement).front();
            const auto movesOn = [&] {
                const auto next = puzzle.after(placement, car);
                return next && puzzle.movesToWin(*next) > 0;
            };
            while (driving.seconds < steadySeconds && movesOn())
                drive(car, false);
        }
        const std::vector<board::Car> taps = puzzle.solution(placement);
        for (std::size_t done = 0; done < taps.size(); ++done)
            drive(taps[done], done + 1 == taps.size());
        if (measured)
            report("driving", driving.perFrame());
        if (ending == Ending::escape) {
            // The win came some 1.6 s ago, and its praise has been heard.
            press(SDLK_ESCAPE, ("Escape during the win of level " + std::to_string(number)).c_str());
            setPhase("title");
            return;
        }
        // Until the level-complete screen has come in, and then as long as a quick player reads it.
        hurry(1.2);
        playFor(0.8);
        if (number < lastLevel)
            tap({480, 412}, ("the next button after level " + std::to_string(number)).c_str());
    }

    // Through the window manager, as a player would.
    void reportMinimised() {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (!askToMinimise(window) || !await(window, true)) {
            std::printf("minimised-failed 1\n");
            return;
        }
        int drawn = 0;
        for (int frame = 0; frame < 300; ++frame)
            drawn += device_.runFrame(frameTime);
        report("minimised", drawn);
        if (!askToActivate(window) || !await(window, false))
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

    // A tap that is a moment of the play is watched: its own frame, and then those until the moment is over, unless
    // `now` says that the caller will first run frames of its own, which watch it too, and then call watchOut().
    void tap(engine::Point point, const char* moment = nullptr, bool now = true) {
        for (const Uint8 state : std::array<Uint8, 2>{SDL_PRESSED, SDL_RELEASED}) {
            SDL_Event event{};
            event.button.type = state == SDL_PRESSED ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = state;
            event.button.x = static_cast<int>(point.x * window_.width / canvas.width);
            event.button.y = static_cast<int>((canvas.height - point.y) * window_.height / canvas.height);
            SDL_PushEvent(&event);
        }
        if (!moment) {
            timedFrame(frameTime);
            return;
        }
        watch(moment);
        if (now)
            watchOut();
    }

    void press(SDL_Keycode key, const char* moment) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.key.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            SDL_PushEvent(&event);
        }
        watch(moment);
        watchOut();
    }

    // From the input on, which the next frame takes.
    void watch(const char* moment) {
        const auto now = Clock::now();
        watch_ = Watch{moment, now, now};
        timedFrame(device_.awaitFrame());
    }

    // Frames at the game's own pace until the moment watched is over, and its figure.
    void watchOut() {
        if (!watch_)
            return;
        const std::chrono::duration<double> left =
            std::chrono::duration<double>(momentSeconds) - (Clock::now() - watch_->start);
        if (left.count() > 0)
            for (const auto end = wakeAfter(left.count()); Clock::now() < end;)
                timedFrame(device_.awaitFrame());
        // A stall at the end is one too, unless the screen has come to rest.
        if (engine::Engine::current().quietFor() <= frameTime) {
            const auto end = std::min(Clock::now(), watch_->start + std::chrono::duration_cast<Clock::duration>(
                                                                        std::chrono::duration<double>(momentSeconds)));
            const std::chrono::duration<double, std::milli> tail = end - watch_->lastPicture;
            watch_->longestGap = std::max(watch_->longestGap, tail.count());
        }
        std::string name = watch_->name;
        std::replace(name.begin(), name.end(), ' ', '_');
        report(("moment-" + name).c_str(), watch_->longestGap);
        watch_.reset();
    }

    // The game's own loop, at its own pace, in which nothing happens but what the game does by itself, for as long as
    // `going` says.
    template <class Going>
    Pace paced(Going going) {
        const double cpuBefore = cpuMilliseconds();
        const auto start = Clock::now();
        const Allocations before = Allocations::sinceStart();
        for (; going(); ++quietFrames_)
            timedFrame(device_.awaitFrame());
        quietAllocations_ = quietAllocations_ + (Allocations::sinceStart() - before);
        return {cpuMilliseconds() - cpuBefore, std::chrono::duration<double>(Clock::now() - start).count()};
    }

    double pacedFor(double seconds) {
        const auto end = wakeAfter(seconds);
        return paced([end] { return Clock::now() < end; }).perFrame();
    }

    // Has an event come just after then, as a player's would, to end a wait in which nothing is due. Gives the time.
    static Clock::time_point wakeAfter(double seconds) {
        const auto end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        SDL_AddTimer(
            static_cast<Uint32>(std::ceil(seconds * 1000)) + 2,
            [](Uint32, void*) -> Uint32 {
                SDL_Event event{};
                event.type = SDL_USEREVENT;
                SDL_PushEvent(&event);
                return 0;
            },
            nullptr);
        return end;
    }

    // The game's own loop, at its own pace, as the player waits.
    void playFor(double seconds) {
        for (const auto end = wakeAfter(seconds); Clock::now() < end;)
            timedFrame(device_.awaitFrame());
    }

    // Lets the game's time pass faster than the player's.
    void hurry(double seconds) {
        for (long frames = std::lround(seconds / engine::Engine::longestStep); frames > 0; --frames)
            timedFrame(engine::Engine::longestStep);
    }

    void timedFrame(double elapsed) {
        const auto start = Clock::now();
        const bool drew = device_.runFrame(elapsed);
        if (engine::director().ended())
            std::exit(1); // a quit, which the quiet waits see
        const auto now = Clock::now();
        const std::chrono::duration<double, std::milli> taken = now - start;
        if (taken.count() > longestFrame_) {
            longestFrame_ = taken.count();
            pthread_getname_np(pthread_self(), longestIn_.data(), longestIn_.size());
        }
        if (watch_ && drew && now - watch_->start < std::chrono::duration<double>(momentSeconds)) {
            const std::chrono::duration<double, std::milli> gap = now - watch_->lastPicture;
            watch_->longestGap = std::max(watch_->longestGap, gap.count());
            watch_->lastPicture = now;
        }
    }

    // A moment of the play, from its input on.
    struct Watch {
        std::string name;
        Clock::time_point start;
        Clock::time_point lastPicture;
        double longestGap = 0; // in milliseconds
    };

    // Taps are given in the canvas's points.
    static constexpr engine::Size canvas{768, 1024};

    engine::Device& device_;
    engine::Size window_;
    bool measuring_;
    double longestFrame_ = 0;
    std::array<char, 16> longestIn_{}; // the phase
    std::optional<Watch> watch_;
    Allocations quietAllocations_;
    int quietFrames_ = 0;
};

// When the first picture was on screen.
std::optional<Instant> firstPicture;

} // namespace

// Each picture goes to the screen through here.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto swap = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    swap(window);
    if (!firstPicture)
        firstPicture = std::chrono::system_clock::now();
}

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    std::string_view mode = argv[2];
    const Instant launched = launchTime(argv[3]);
    DesktopHost host(engine::desktop::dataDirectory(velmoraProduct.name));
    const auto opened = engine::Device::open(velmoraProduct, std::vector<std::string>{"--size", argv[1]}, host);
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
    setPhase("splash");
    const bool quick = mode.starts_with("quick-");
    if (quick)
        mode.remove_prefix(std::string_view("quick-").size());
    Player player(device, device.window().size(), !quick);
    mode == "all" ? player.playAll() : player.playTitleAndLevel1();
    player.reportTotals();
    return 0;
}
