// Times a program's start from outside, as a player sees it: from its launch to the first picture in its window, as
// another client of the X server reads the window's pixels. Then ends the program.
// Usage: watch PROGRAM [ARGUMENT...] LAUNCHED. Reports "start MILLISECONDS", or nothing if no picture came; what the
// program says goes nowhere.

#include "Measure.h"

#include <csignal>
#include <optional>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A window that is unmapped or not yet drawn in gives errors or black, which are no picture.
int ignoreErrors(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

// Whether the middle of the window shows anything but black.
bool showsPicture(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    constexpr int side = 8;
    XImage* image = XGetImage(display, window, attributes.width / 2 - side / 2, attributes.height / 2 - side / 2, side,
                              side, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool shown = false;
    for (int y = 0; y < side && !shown; ++y)
        for (int x = 0; x < side && !shown; ++x)
            shown = (XGetPixel(image, x, y) & 0xffffff) != 0;
    XDestroyImage(image);
    return shown;
}

// The program's own window: the first that is made on the root with room for a picture.
std::optional<Window> created(Display* display) {
    while (XPending(display) > 0) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect && event.xcreatewindow.width >= 100 &&
            event.xcreatewindow.height >= 100)
            return event.xcreatewindow.window;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const Instant launched = launchTime(argv[argc - 1]);
    argv[argc - 1] = nullptr;
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC); // the program makes a connection of its own
    const pid_t program = fork();
    if (program == 0) {
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    std::optional<Window> window;
    for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
        if (!window)
            window = created(display);
        if (window && showsPicture(display, *window)) {
            report("start", millisecondsSince(launched));
            break;
        }
        if (waitpid(program, nullptr, WNOHANG) == program)
            return 1;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
