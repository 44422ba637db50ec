/*
 * Starts a private Xvfb server, and openbox if wanted, points DISPLAY at it, and undoes this on
 * destruction. The constructor doesn't throw for a server or window manager that fails to start:
 * it records a failure, and the destructor still ends whatever was started. The window functions
 * each open a short-lived connection through DISPLAY, so they act on whichever server it names at
 * the time, and do nothing if there is none. A covering window keeps its connection, because the
 * server destroys a client's windows when the client disconnects.
 */
#include "tests/support/OwnDisplay.h"

#include "tests/support/Program.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Zero stands for a process that was never started, and must not reach kill(), where it would
// signal the test's whole process group. Waiting afterwards reaps the child and returns once it is
// gone.
void end(pid_t process) {
    if (process == 0)
        return;
    kill(process, SIGTERM);
    waitpid(process, nullptr, 0);
}

// Whether a window manager has said that it runs, within a few seconds.
bool windowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10); std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* value = nullptr;
        // While the property is missing, the call succeeds with no items, so the item count tells
        // whether the window manager has announced itself.
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                           &after, &value);
        XFree(value);
        if (items == 1)
            return true;
    }
    return false;
}

// Sends a request to the window manager in the form that the EWMH convention asks for: addressed
// to the root window, with the target named inside the event. The data has five slots, for
// `first`, the atoms and the source mark, so at most three atoms fit. Maximising fills them with 1
// (add) or 0 (remove), the two state atoms, and 1 in slot 3, where _NET_WM_STATE expects the
// source.
void send(unsigned long window, const char* message, std::initializer_list<const char*> atoms, long first) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    int index = 1;
    for (const char* atom : atoms)
        event.xclient.data.l[index++] = static_cast<long>(XInternAtom(display, atom, False));
    event.xclient.data.l[index] = 1; // from an application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XCloseDisplay(display);
}

} // namespace

OwnDisplay::OwnDisplay(bool withWindowManager) {
    // Stays empty if DISPLAY was not set, which tells the destructor to unset it again.
    if (const char* display = std::getenv("DISPLAY"))
        before_ = display;
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) {
        failure_ = "no pipe";
        return;
    }
    // The server writes the number of its display, once it takes connections, to the descriptor that it is given.
    ProgramOptions ours;
    ours.endsWithTest = true;
    ProgramOptions server = ours;
    server.keep = pipe[1];
    server_ = startProgram(
        {"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1280x1100x24", "-nolisten", "tcp", "-noreset"},
        server);
    // With this process's copy of the writing end closed, a server that exits early ends the read
    // at once, instead of leaving it to the ten-second timeout.
    close(pipe[1]);
    std::string number;
    pollfd readable{pipe[0], POLLIN, 0};
    // Reads byte by byte up to the newline, the end of the pipe, or ten seconds without a byte. A
    // server that writes "99" and a newline gives the display ":99".
    for (char digit = 0; poll(&readable, 1, 10'000) == 1 && read(pipe[0], &digit, 1) == 1 && digit != '\n';)
        number += digit;
    close(pipe[0]);
    if (server_ == 0 || number.empty()) {
        failure_ = "Xvfb did not start";
        return;
    }
    // Set before the window manager is started and before XOpenDisplay(nullptr), which finds its
    // server through this variable.
    setenv("DISPLAY", (":" + number).c_str(), 1);
    if (!withWindowManager)
        return;
    windowManager_ = startProgram({"openbox", "--sm-disable"}, ours);
    Display* display = XOpenDisplay(nullptr);
    if (windowManager_ == 0 || !display || !windowManagerRuns(display))
        failure_ = "openbox did not start";
    if (display)
        XCloseDisplay(display);
}

OwnDisplay::~OwnDisplay() {
    // The window manager goes first, while the server it is connected to still runs.
    end(windowManager_);
    end(server_);
    if (before_.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", before_.c_str(), 1);
}

void resizeWindow(unsigned long window, int width, int height) {
    if (Display* display = XOpenDisplay(nullptr)) {
        XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XCloseDisplay(display);
    }
}

void maximiseWindow(unsigned long window, bool maximised) {
    send(window, "_NET_WM_STATE", {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, maximised ? 1 : 0);
}

void minimiseWindow(unsigned long window, bool managed) {
    if (Display* display = XOpenDisplay(nullptr)) {
        // Iconifying is a message to the window manager and has no effect without one, so an
        // unmanaged window is unmapped directly.
        if (managed)
            XIconifyWindow(display, window, DefaultScreen(display));
        else
            XUnmapWindow(display, window);
        XCloseDisplay(display);
    }
}

void restoreWindow(unsigned long window) {
    if (Display* display = XOpenDisplay(nullptr)) {
        // Serves both ways of minimising: a window manager takes the map request of an iconified
        // window as a wish to restore it, and without one the server simply maps it.
        XMapRaised(display, window);
        XCloseDisplay(display);
    }
}

bool isViewable(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes{};
    const bool viewable = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    XCloseDisplay(display);
    return viewable;
}

CoveringWindow::CoveringWindow(unsigned long under) : display_(XOpenDisplay(nullptr)) {
    auto* display = static_cast<Display*>(display_);
    if (!display)
        return;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, under, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // The window's own x and y are relative to its parent, which may be a window manager's frame,
    // so its corner is translated to root coordinates.
    XTranslateCoordinates(display, under, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XSetWindowAttributes set{};
    // Keeps the window manager from framing, moving or managing the cover, so it lands exactly
    // where it is placed.
    set.override_redirect = True;
    set.background_pixel = WhitePixel(display, DefaultScreen(display));
    // Reaches 10 pixels beyond each edge: a 384 by 512 window at (100, 50) gets a cover of 404 by
    // 532 at (90, 40).
    window_ = XCreateWindow(display, DefaultRootWindow(display), x - 10, y - 10,
                            static_cast<unsigned>(attributes.width + 20), static_cast<unsigned>(attributes.height + 20),
                            0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &set);
    XMapRaised(display, window_);
    // Waits until the server has handled the mapping, so the cover is up when the constructor
    // returns.
    XSync(display, False);
}

CoveringWindow::~CoveringWindow() {
    auto* display = static_cast<Display*>(display_);
    if (!display)
        return;
    XDestroyWindow(display, window_);
    XCloseDisplay(display);
}
